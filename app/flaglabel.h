#pragma once

#include <QLabel>

// A picture that acts on a click, with a hand cursor.
class FlagLabel : public QLabel
{
    Q_OBJECT

public:
    explicit FlagLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
