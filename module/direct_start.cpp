// What the module file does when it is started as a program (./zunk.so)
// instead of being loaded by a host: one line naming itself, exit code 1,
// as a module of the BBS kit does when started from DOS.
//
// The file gets a program interpreter (.interp) so the kernel hands it to
// the dynamic loader, which relocates it and loads the C library; the link
// names zunk_direct_start as the entry (-e).  A host's dlopen ignores both.

#include <unistd.h>

// The dynamic loader of this platform's C library.
#if defined(__x86_64__)
#define ZUNK_LOADER "/lib64/ld-linux-x86-64.so.2"
#elif defined(__aarch64__)
#define ZUNK_LOADER "/lib/ld-linux-aarch64.so.1"
#elif defined(__i386__)
#define ZUNK_LOADER "/lib/ld-linux.so.2"
#else
#error "zunk.so: name this platform's dynamic loader for the direct start"
#endif

namespace {

constexpr char kBanner[] =
    "zunk.so: Ringcheck 1.00, the call-back module of a BBS host; it runs inside "
    "bbs-host (bbs-host zunk), not on its own\n";

}  // namespace

extern "C" {

__attribute__((section(".interp"), used)) const char zunk_program_interpreter[] = ZUNK_LOADER;

// The kernel enters here with no return address and the stack aligned for
// a call, not after one: realign, and never return.  (GNU attributes alone:
// clang takes no [[noreturn]] after an __attribute__ list.)
#if defined(__x86_64__) || defined(__i386__)
#define ZUNK_ENTRY_ATTRIBUTES __attribute__((force_align_arg_pointer, noreturn))
#else
#define ZUNK_ENTRY_ATTRIBUTES __attribute__((noreturn))
#endif
ZUNK_ENTRY_ATTRIBUTES void zunk_direct_start() {
    ssize_t unused = write(STDOUT_FILENO, kBanner, sizeof kBanner - 1);
    (void)unused;
    _exit(1);
}
}
