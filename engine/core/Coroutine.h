#pragma once

// The routines' coroutine vocabulary for both toolchains. The browser build's standard library
// (libc++ 13) still keeps coroutines under std::experimental, which its clang accepts in C++20.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
} // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
} // namespace engine::coro
#endif
