// What the session's signals do: a file-size limit makes a failed write, not
// the end of the program; after the main loop a request to end ends at once.
#include "platform/system/session.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Writes 100 bytes under a 10-byte file-size limit; what the writes returned.
std::string WritePastTheLimit(const std::string& path)
{
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 10;
    setrlimit(RLIMIT_FSIZE, &limit);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char bytes[100] = {};
    ssize_t first = write(fd, bytes, sizeof bytes);
    ssize_t second = write(fd, bytes, sizeof bytes);
    std::string reason = second < 0 ? std::strerror(errno) : "written";
    close(fd);
    return std::to_string(first) + ", " + reason;
}

} // namespace

TEST(SessionSignalsTest, AFileSizeLimitMakesAFailedWrite)
{
    TempDir folder;
    const std::string path = folder.Join("big");
    EXPECT_EQ(ReportFromChild([&] { return WritePastTheLimit(path); }, false), "[child ended by signal 25]");
    EXPECT_EQ(ReportFromChild(
                  [&] {
                      InstallTerminationSignals();
                      return WritePastTheLimit(path);
                  },
                  false),
              "10, File too large");
    // Restored with the other handlers.
    EXPECT_EQ(ReportFromChild(
                  [&] {
                      InstallTerminationSignals();
                      UninstallTerminationSignals();
                      return WritePastTheLimit(path);
                  },
                  false),
              "[child ended by signal 25]");
}

TEST(SessionSignalsTest, OnceTheLoopIsOverARequestToEndEndsAtOnce)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::string report = ReportFromChild(
            [signal] {
                InstallTerminationSignals();
                raise(signal);
                std::string noted = TerminationRequested() ? "noted" : "lost";
                EndAtOnceOnTermination();
                raise(signal);
                return noted + ", still running";
            },
            false);
        EXPECT_EQ(report, "[child exit " + std::to_string(128 + signal) + "]");
        // A new install waits for the loop again.
        report = ReportFromChild(
            [signal] {
                InstallTerminationSignals();
                EndAtOnceOnTermination();
                InstallTerminationSignals();
                UninstallTerminationSignals();
                InstallTerminationSignals();
                raise(signal);
                return std::string(TerminationRequested() ? "noted" : "lost");
            },
            false);
        EXPECT_EQ(report, "noted");
    }
}
