// The leak checker's thread tracer crashes at the exit of some of these processes, depending on
// how the stack falls, while the driver's dynamic thread-local storage is torn down. The engine's
// GL tests keep their address and undefined-behaviour checks; the engine's leaks are checked by its
// other tests and the end-to-end runs.
extern "C" int __lsan_is_turned_off() { return 1; }
