#pragma once

// One spelling of the coroutine library for every toolchain we build with: the web toolchain
// ships only the experimental header.
#if __has_include(<coroutine>) && !defined(WF_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace wf::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace wf::coro
#else
#include <experimental/coroutine>
namespace wf::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace wf::coro
#endif
