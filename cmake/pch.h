// Precompiled for every target: the standard library and the header-only
// libraries used across the tree. Heavy platform libraries stay out, and so
// does nlohmann/json.hpp: its literal operators make every unit that sees it
// instantiate the parser (about half a CPU-second each), so only the units
// that work with JSON trees include it, through platform/serializer/Json.h.
#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>
#include <coroutine>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
