#pragma once

#include "i18n/languages.h"

#include <QString>

// Texts the program says beyond the window's own tables (its command line, the reasons it gives
// for a port, a file or a setting it cannot use), each in the four languages, chosen like the
// others. %1, %2, ... stand for what the caller fills in.
namespace I18n {

enum class ProgramText {
    Usage,       // pendrak --help; %1 the program's name
    FileVersion, // the version record's labels
    ProductVersion,
    NoPortSelected,       // why a port could not be opened, or a device is left out of the list
    PortAndReason,        // %1 the port, %2 why
    PortPermissionDenied, // %1 the group that owns the device
    PortBusy,
    PortHeldBy,        // %1 the program, %2 its process number
    PortHeldByUnnamed, // %1 the process number
    PortMissing,
    PortIsFolder,
    PortIsNotSerial,
    UnusablePorts, // heading of the devices left out of the port list
    UsbDevice,     // what a port is; %1 the USB ids
    SerialNumber,
    Driver,
    PseudoTerminal,
    SettingsNeedAttention, // the settings box at start, then one line per finding
    ShippedValuesUsed,     // %1 why there is no settings file
    SettingsWithheld,      // %1 why the settings file that is there was not used
    NoSettingInFile,       // %1 a path
    NoHomeFolder,
    NoApplicationDataFolder,
    CannotBeUsed, // %1 a path, %2 the system's reason
    CannotBeCreated,
    CannotBeRead,
    FolderIsLink, // %1 a path
    FileIsLink,
    FolderOfAnotherUser,
    FolderWritableByOthers,
    NotRegularFileNamed,
    FileOfAnotherUser,
    FileLargerThan,        // %1 a path, %2 the limit in KiB
    StillReadableByOthers, // %1 a path, %2 the system's reason
    WasWritableByOthers,   // %1 a path
    WasReadableByOthers,
    LinkedFileReachableByOthers, // %1 a path
    BrokenSetting,               // %1 the key, %2 the file, %3 its rule
    BrokenCommandSetting,        // %1 the key, %2 the file, %3 its rule
    SettingNotSent,              // %1 the command as shown, %2 the key, %3 the file
    MustBeFourDigits,            // the rules of the settings' values
    NoControlCharacters,
    NoControlCharactersOrQuotes,
    CannotRead, // the file box; %1 the file and why
    CannotSave,
    FileAndReason, // %1 the file, %2 why
    NotRegularFile,
    TooLargeForConfigurationFile, // %1 the file's size, %2 the limit, in bytes
    Unreadable,
    NotRegularNothingWritten,
    ReadOnlyNothingWritten,
    LinkOfAnotherUser, // %1 the link
    NotPutBack,        // %1 the system's reason
    NotYetOnDisk,
    SimulatorNotFound,    // pendrak --demo; %1 the program's folder
    SimulatorDidNotStart, // %1 the system's reason
    SimulatorEnded,
    SimulatorNamedNoPortInTime,
    SimulatorNamedNoPort,
    SaveAnswers,        // the answer display's context menu
    ClearAnswers,       // the same menu, and Ctrl+L
    TextFiles,          // its file dialog's filter
    RecordSession,      // the same menu, while connected
    StopRecording,      // the same menu, while recording
    RecordFiles,        // the record's file dialog's filter
    RecordingTo,        // the line's tooltip while recording; %1 the file
    RecordingStopped,   // in the answer display; %1 why the record could not be written
    CliUsage,           // pendrak-cli --help; %1 the program's name
    CliTryHelp,         // %1 the program's name
    CliUnknownArgument, // %1 what was given
    CliMissingValue,    // %1 the option
    CliMissingArgument, // %1 what is missing
    CliBadType,         // %1 what was given
    CliBadTimeout,      // %1 what was given
    NotSendable, // a typed line that would not reach the modem as typed; %1 the line
    CliPortLost,
    CliSummary,      // %1 commands, %2 accepted, %3 refused, %4 not answered, %5 seconds
    SequenceSummary, // the window's, after a sequence: %1 commands, %2 accepted, %3 refused, %4 not answered
    NoAnswer,        // what a line that had no answer is said to have had
    FreeLinePlaceholder, // the free line below the answer display, while empty
    CliInterrupted,
    CliNoPorts,
    RecordCannotWrite, // the session record, both programs'; %1 the file, %2 why
    CliRecordFailed,   // %1 why the record could not be written: the session was stopped
    RecordNotOnDisk,   // the record could not be put on the disk at the end; %1 the file, %2 why
    CliAnswerCut,      // after the part of a long answer that is printed; %1 the bytes left out
    CliNoSecretValue,  // %1 the command given, %2 the commands that take one
    CliStandardInput,  // where --value-from - reads
    CliValueFromTerminal,
    CliValueTooLong,         // %1 where it was read, %2 the limit in bytes
    CliValueEmpty,           // %1 where it was read
    CliValueNotSendable,     // %1 where it was read
    DemoCannotStart,         // the box when pendrak --demo cannot start its simulator
    DemoNeedsPseudoTerminal, // Windows
    TryDemo,                 // the no-port box's offer of the simulated modem
    Count
};

QString programText(Language language, ProgramText text);

} // namespace I18n
