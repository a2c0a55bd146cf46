// Process-wide named variables shared by the host and the three libraries.
//
// Rules:
//  1. Names are case-insensitive and never truncated ("KASA_STAV" and
//     "KASA_STAV_BROJ" are two variables).
//  2. PUBLIC with a value creates the public or overwrites an existing one.
//     PUBLIC without a value creates it holding false and keeps an existing value.
//  3. A PRIVATE belongs to the frame of the function that declared it; it is
//     visible to every function called from there and ends when that frame
//     closes. A newer private hides an older one and the public of that name.
//  4. Assigning a name that was not declared writes the visible variable (the
//     innermost private, else the public); when none is visible it creates a
//     private in the current frame.
//  5. Every call through an export table opens a frame (PrivateFrame).
#pragma once

#include <string_view>

#include "runtime/value.h"

namespace rt::vars {

// PUBLIC name := value
void set_public(std::string_view name, Value value);
// PUBLIC name
void declare_public(std::string_view name);
// PRIVATE name [:= value] in the current frame. A second declaration of the
// same name in the same frame just assigns.
void declare_private(std::string_view name, Value value = Value());
// name := value, for a name the caller did not declare.
void assign(std::string_view name, Value value);

// The visible variable, or nullptr when none exists. The pointer stays valid
// until the variable is released or its frame closes.
Value* find(std::string_view name);
bool exists(std::string_view name);
// The visible value; NIL when the variable does not exist.
Value get(std::string_view name);
// "Exists and holds a text" (the empty text counts), and the like.
bool holds(std::string_view name, Type type);

// RELEASE name: the visible private ends, else the public.
void release(std::string_view name);

// Forget every variable and frame (tests).
void reset_all();

// Opens a frame for the privates of one call; closing it releases them.
class PrivateFrame {
 public:
  PrivateFrame();
  ~PrivateFrame();
  PrivateFrame(const PrivateFrame&) = delete;
  PrivateFrame& operator=(const PrivateFrame&) = delete;
};

}  // namespace rt::vars
