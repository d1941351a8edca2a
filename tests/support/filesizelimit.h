#pragma once
// A file-size limit on the test process, in place of a full disk: while it holds, a write
// that would make a file larger than the limit writes what fits and then fails with EFBIG
// (SIGXFSZ is ignored, so the process is not ended). It holds for the whole process,
// sanitizer reports and test logs included: keep it around the write under test, and let
// no test macro log meanwhile. lift() (or the end of its scope) restores what was before.

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = before;
        limited.rlim_cur = bytes;
        held = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit could be set.
    bool holds() const { return held; }
    void lift() {
        if (lifted)
            return;
        lifted = true;
        if (held)
            ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    struct rlimit before {};
    void (*previousHandler)(int) = SIG_DFL;
    bool held = false;
    bool lifted = false;
};
