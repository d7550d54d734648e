#pragma once

#include <QAbstractItemView>
#include <QComboBox>

#include <functional>

// The port list: tells when it is about to open, so that it can be filled anew, and words an
// entry's tooltip only when it is first asked for: describing a port reads the system's device
// tree, too slow to do for every port at every opening.
class PortComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit PortComboBox(QWidget *parent = nullptr);

    // What the tooltip of the entry naming `port` says.
    using ToolTipSource = std::function<QString(const QString &port)>;
    void setToolTipSource(ToolTipSource source);
    // Words every tooltip anew when next asked (another language).
    void forgetToolTips();
    // Device paths are longer than the field: it shows a path's end, where ports differ. Done at
    // every change of entry; call it after setting the same entry again.
    void showPathEnd();

    // The open list's least width, set on it when it opens: the list is made on first use.
    void setListWidth(int width) { m_listWidth = width; }

    void showPopup() override
    {
        emit aboutToShowPopup();
        if (m_listWidth > 0)
            view()->setMinimumWidth(m_listWidth);
        QComboBox::showPopup();
    }

signals:
    void aboutToShowPopup();

private:
    int m_listWidth = 0;
};
