#pragma once

#include <QLineEdit>
#include <QStringList>

// A line to type commands into, as a terminal's: Enter hands the text over and empties the line,
// Up and Down walk the lines entered in this session (oldest first, the same line twice in a row
// kept once). What was being typed when Up was first pressed comes back below the newest entry;
// a recalled line can be edited and entered like a new one.
class HistoryLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    // Lines kept; the oldest go first.
    static constexpr int MaxHistory = 500;

    explicit HistoryLineEdit(QWidget *parent = nullptr);

    const QStringList &history() const { return m_history; }

signals:
    // Enter was pressed on a line that is not empty.
    void entered(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void enter();
    void recall(int step);

    QStringList m_history;
    int m_position = 0; // in m_history; m_history.size() is the line being typed
    QString m_draft;    // what was typed before walking the history
};
