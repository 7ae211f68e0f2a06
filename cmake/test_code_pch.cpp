// The target that builds the test code's precompiled header needs one
// source of its own (cmake/test_code.cmake).
