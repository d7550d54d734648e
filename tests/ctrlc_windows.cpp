// Presses Ctrl+C in a console for a test: starts COMMAND in this program's console, waits until FILE holds TEXT (the program has got that far), sends Ctrl+C to
// the console's processes, which this program ignores itself, and exits with COMMAND's status.
//   ctrlc_windows FILE TEXT COMMAND [ARGUMENT]...
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

bool fileHolds(const wchar_t *path, const std::string &text)
{
    std::FILE *file = ::_wfopen(path, L"rb");
    if (!file)
        return false;
    std::string content;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        content.append(buffer, n);
    std::fclose(file);
    return content.find(text) != std::string::npos;
}

// An argument as the C runtime reads it back: quoted, backslashes before a quote doubled.
std::wstring quoted(const std::wstring &argument)
{
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 4) {
        std::fwprintf(stderr, L"usage: ctrlc_windows FILE TEXT COMMAND [ARGUMENT]...\n");
        return 2;
    }
    char text[1024];
    ::WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, text, sizeof text, nullptr, nullptr);
    std::wstring line;
    for (int i = 3; i < argc; ++i)
        line += (i > 3 ? L" " : L"") + quoted(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fwprintf(stderr, L"ctrlc_windows: cannot start %ls (%lu)\n", argv[3], ::GetLastError());
        return 2;
    }
    // The Ctrl+C is for the command; ignored only now, as a child would inherit the ignoring.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    int waited = 0;
    while (!fileHolds(argv[1], text)) {
        if (::WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0 || ++waited > 600) {
            std::fwprintf(stderr, L"ctrlc_windows: the command ended or never got that far\n");
            ::TerminateProcess(process.hProcess, 3);
            return 3;
        }
    }
    if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        std::fwprintf(stderr, L"ctrlc_windows: no Ctrl+C could be sent (%lu)\n", ::GetLastError());
        ::TerminateProcess(process.hProcess, 3);
        return 3;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    return int(status);
}
