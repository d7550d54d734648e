// bench-xwatch: watches what the X server shows, for the benchmarks.
//   bench-xwatch damage WINDOW [X Y W H]
//                                  prints the monotonic time (ns) of each change drawn into WINDOW,
//                                  or only of those that touch the rectangle X,Y,W,H in it (where a
//                                  program shows what arrives, not its blinking text cursor)
//   bench-xwatch popup X Y COUNT   clicks at root position X,Y COUNT times, each time printing the
//                                  milliseconds from the click until a new pop-up window is drawn,
//                                  then presses Escape to close it
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

long long nowNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Connection {
    xcb_connection_t *c = nullptr;
    xcb_screen_t *screen = nullptr;
    std::uint8_t damageEvent = 0;
};

bool connectToServer(Connection &x)
{
    x.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x.c))
        return false;
    x.screen = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data;
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(x.c, &xcb_damage_id);
    if (!damage || !damage->present)
        return false;
    x.damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    std::free(xcb_damage_query_version_reply(x.c, xcb_damage_query_version(x.c, 1, 1), nullptr));
    return true;
}

xcb_damage_damage_t watchDamage(Connection &x, xcb_window_t window,
                                std::uint8_t level = XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY)
{
    const xcb_damage_damage_t damage = xcb_generate_id(x.c);
    xcb_damage_create(x.c, damage, window, level);
    return damage;
}

bool touches(const xcb_rectangle_t &a, const xcb_rectangle_t &b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void fakeInput(Connection &x, std::uint8_t type, std::uint8_t detail)
{
    xcb_test_fake_input(x.c, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

// Each rectangle drawn is reported on its own, so that one outside the watched rectangle is told
// apart from one inside.
int damageMode(Connection &x, xcb_window_t window, const xcb_rectangle_t &watched)
{
    watchDamage(x, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(x.c);
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{xcb_wait_for_event(x.c), &std::free}) {
        if ((event->response_type & 0x7f) != x.damageEvent)
            continue;
        const long long at = nowNs();
        if (!touches(reinterpret_cast<xcb_damage_notify_event_t *>(event.get())->area, watched))
            continue;
        std::printf("%lld\n", at);
        std::fflush(stdout);
    }
    return 0;
}

int popupMode(Connection &x, int rootX, int rootY, int count)
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.c, x.screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_keycode_t escape = 9; // Escape in the server's default keymap
    for (int i = 0; i < count; ++i) {
        xcb_test_fake_input(x.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x.screen->root, std::int16_t(rootX),
                            std::int16_t(rootY), 0);
        std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c),
                                            nullptr)); // the pointer is there before the clock starts
        const long long clicked = nowNs();
        fakeInput(x, XCB_BUTTON_PRESS, 1);
        fakeInput(x, XCB_BUTTON_RELEASE, 1);
        xcb_flush(x.c);
        xcb_window_t popup = XCB_NONE;
        xcb_damage_damage_t damage = XCB_NONE;
        long long shown = 0;
        while (!shown) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{xcb_wait_for_event(x.c), &std::free};
            if (!event)
                return 1;
            const int type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && popup == XCB_NONE) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event.get());
                if (map->override_redirect) {
                    popup = map->window;
                    damage = watchDamage(x, popup);
                    xcb_flush(x.c);
                }
            } else if (type == x.damageEvent && popup != XCB_NONE) {
                shown = nowNs();
            }
        }
        std::printf("%.3f\n", double(shown - clicked) / 1e6);
        std::fflush(stdout);
        xcb_damage_destroy(x.c, damage);
        fakeInput(x, XCB_KEY_PRESS, escape);
        fakeInput(x, XCB_KEY_RELEASE, escape);
        xcb_flush(x.c);
        // Closed once the pop-up is unmapped.
        for (bool closed = false; !closed;) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{xcb_wait_for_event(x.c), &std::free};
            if (!event)
                return 1;
            closed = (event->response_type & 0x7f) == XCB_UNMAP_NOTIFY
                     && reinterpret_cast<xcb_unmap_notify_event_t *>(event.get())->window == popup;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    Connection x;
    if (!connectToServer(x)) {
        std::fprintf(stderr, "bench-xwatch: no X server with the DAMAGE extension\n");
        return 1;
    }
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "damage" && (argc == 3 || argc == 7)) {
        xcb_rectangle_t watched{0, 0, 0x7fff, 0x7fff};
        if (argc == 7)
            watched = {std::int16_t(std::atoi(argv[3])), std::int16_t(std::atoi(argv[4])),
                       std::uint16_t(std::atoi(argv[5])), std::uint16_t(std::atoi(argv[6]))};
        return damageMode(x, xcb_window_t(std::strtoul(argv[2], nullptr, 0)), watched);
    }
    if (mode == "popup" && argc == 5)
        return popupMode(x, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "usage: bench-xwatch damage WINDOW [X Y W H] | popup X Y COUNT\n");
    return 2;
}
