// Which run-time checkers the build has, as one test for the code and its
// tests: GCC names them by macro, Clang answers __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define LUMO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMO_ASAN 1
#endif
#endif
#ifndef LUMO_ASAN
#define LUMO_ASAN 0
#endif

#if defined(__SANITIZE_THREAD__)
#define LUMO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LUMO_TSAN 1
#endif
#endif
#ifndef LUMO_TSAN
#define LUMO_TSAN 0
#endif
