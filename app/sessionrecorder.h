#pragma once

#include "i18n/phrase.h"
#include "modem/configurationset.h"
#include "record/sessionrecord.h"

#include <QObject>
#include <QSet>

#include <optional>

class StepVerdicts;

// "Record session…": from the moment the user picks a file until Disconnect, a lost line, "Stop
// recording" or the window's end, the record pendrak-cli --log writes, appended to that file:
// every line the window sends as it may be shown, every byte the answer display gets (secrets
// already masked), each line's verdict, and on Send All the file the set came from. The window
// never waits for the record: a write it cannot take ends the recording (failed() says why), and
// the window sends on.
class SessionRecorder : public QObject
{
    Q_OBJECT

public:
    enum class End { Stopped, Disconnected, LineLost, WindowClosed };

    explicit SessionRecorder(StepVerdicts *verdicts, QObject *parent = nullptr);
    // The window's end: the record is closed as on Disconnect, without a word to the window.
    ~SessionRecorder() override;

    bool isRecording() const { return m_record.has_value(); }
    const QString &path() const { return m_path; }

    // Appends to `path` (created owner-only), first naming the program, the port, the modem type and
    // the bit rate. False where the file cannot be opened or written; `error` says why.
    bool start(const QString &path, const QString &port, const QString &type, int bitRate, I18n::Phrase *error);
    // The closing note, then the record is put on the disk and closed.
    void end(End why);

    // A set was loaded from `path`, whose bytes have the SHA-256 `sha256` (hex).
    void setLoadedFile(const QString &path, const QByteArray &sha256, const ConfigurationSet &set);
    // Send All begins, sending `set`: the file it was loaded from, unless it was changed since.
    void sendAllBegins(const ConfigurationSet &set);
    // Bytes as the answer display gets them.
    void received(const QByteArray &shown);

signals:
    void recordingChanged();
    // The recording ended on a write the file could not take, or the record could not be put on
    // the disk at its end.
    void failed(const I18n::Phrase &why);

private:
    void onLineSent(int line);
    void onLineDecided(int line);
    // Ends the recording at a write the record could not take.
    void checkWritten();
    // The closing note and the close; the failure to put the record on the disk, if it was one.
    std::optional<I18n::Phrase> close(End why);

    StepVerdicts *m_verdicts;
    std::optional<SessionRecord> m_record;
    QString m_path;
    int m_firstLine = -1; // the first line sent while recording, as StepVerdicts numbers them
    int m_lastLine = -1;
    int m_linesSent = 0;
    QSet<int> m_decided; // lines sent while recording that had their verdict

    struct LoadedFile {
        QString path;
        QByteArray sha256;
        ConfigurationSet set;
    };
    std::optional<LoadedFile> m_loaded;
};
