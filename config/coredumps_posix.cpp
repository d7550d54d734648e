#include "config/coredumps.h"

#include <sys/resource.h>

namespace CoreDumps {

// Soft and hard limit 0: the kernel writes no core file, a core_pattern handler such as
// systemd-coredump is told the limit and keeps none, and nothing later in the process raises it.
// Not prctl(PR_SET_DUMPABLE, 0) as well: that makes /proc/<pid>/fd readable by root only, and
// another pendrak or pendrak-cli of the same user could then no longer name this one as the
// program that holds a port.
void disable()
{
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace CoreDumps
