#include "config/coredumps.h"

#include <windows.h>

namespace CoreDumps {

// No Windows Error Reporting for a crash, which would keep a dump of the process's memory; the
// modes already set stay.
void disable() { ::SetErrorMode(::SetErrorMode(0) | SEM_NOGPFAULTERRORBOX); }

} // namespace CoreDumps
