#pragma once
// Some standard libraries (the browser build's) still ship coroutines only in their experimental
// namespace; the rest of the engine names them through rd::coro.
#if __has_include(<coroutine>)
#include <coroutine>
namespace rd::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace rd::coro
#else
#include <experimental/coroutine>
namespace rd::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace rd::coro
#endif
