// Precompiled for every test executable: the shared header, then GoogleTest
// and GoogleMock, which every test unit includes.
#pragma once
#include "pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json_fwd.hpp>

#include <iosfwd>

// GoogleTest shows a JSON tree in a failure message as its text (found by
// argument lookup; defined in test_main.cpp). Without it, GoogleTest prints
// the tree as a container of trees, which costs every test unit that compares
// trees about a second of compile time.
namespace nlohmann {
void PrintTo(const ordered_json& value, std::ostream* os);
}
