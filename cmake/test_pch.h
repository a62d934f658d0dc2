// Precompiled for every test executable: the shared header, then GoogleTest
// and GoogleMock, which every test unit includes.
#pragma once
#include "pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
