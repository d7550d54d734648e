#pragma once

#include <QEvent>

#include <cstdint>

// Posted by the poll tick to the main window: the receive event mask and the count of bytes
// waiting. The application-wide event filter picks it up before normal dispatch.
class RxNotifyEvent : public QEvent
{
public:
    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType(5100));
        return registered;
    }

    RxNotifyEvent(std::uint32_t eventMask, std::int32_t waiting)
        : QEvent(type())
        , eventMask(eventMask)
        , waiting(waiting)
    { }

    const std::uint32_t eventMask;
    const std::int32_t waiting;
};
