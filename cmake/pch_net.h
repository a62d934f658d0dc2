// Precompiled for the network libraries (the dev server, the platform's
// sockets): the common header and the Boost.Asio and Boost.Beast headers
// their units include.
#pragma once
#include "pch.h"

#include <boost/asio.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
