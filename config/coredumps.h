#pragma once

// A crashed process's memory never goes to a file: it holds the access code and the SMTP password
// in the clear. Called first thing in main.
namespace CoreDumps {

void disable();

} // namespace CoreDumps
