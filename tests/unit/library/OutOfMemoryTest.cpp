// A failed allocation inside the library is an answer, not the end of the
// caller's process: IPASIR's solve returns 0 and IPAMIR's returns 40. Each
// case runs in a child process under an address-space limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tessar/ipamir.h"
#include "tessar/ipasir.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

// Runs body in a child limited to 1 GiB of address space; returns its exit
// status, or -1 when it did not exit normally.
template <class Body>
int runLimited(Body body) {
  pid_t child = fork();
  if (child == 0) {
    rlimit limit{1u << 30, 1u << 30};
    setrlimit(RLIMIT_AS, &limit);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LibraryOutOfMemory, SolveReportsItAndTheObjectCanBeReleased) {
  if (underAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs more address space";
  int ipasir = runLimited([] {
    void* s = ipasir_init();
    ipasir_add(s, 1073741823);  // tables for a billion variables
    ipasir_add(s, 0);
    int status = ipasir_solve(s);
    ipasir_add(s, 1);  // ignored by a broken object
    int again = ipasir_solve(s);
    ipasir_release(s);
    return status == 0 && again == 0 ? 0 : 1;
  });
  EXPECT_EQ(ipasir, 0);
  int ipamir = runLimited([] {
    void* s = ipamir_init();
    ipamir_add_soft_lit(s, 1073741823, 1);
    int status = ipamir_solve(s);
    ipamir_release(s);
    return status == 40 ? 0 : 1;
  });
  EXPECT_EQ(ipamir, 0);
}

}  // namespace
