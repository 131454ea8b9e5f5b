// Watches the X server for a top-level window with a given caption to become viewable.
//
//   map_watch CAPTION     prints "ready" once it listens, then, when the window is viewable,
//                         the CLOCK_MONOTONIC time (ns) at which the server's notice arrived
//   map_watch --latency N maps N windows of its own and prints, for each, how long the notice
//                         took to come back: the resolution of the first form
//
// The launcher notes the monotonic time just before it starts the program, so the difference
// is the start-up as the X server saw it. Every notice is an event, not a poll: the reading is
// late only by the trip through the server.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// xcb hands out replies and events in malloc()ed memory.
template <class T> std::unique_ptr<T, decltype(&std::free)> owned(T* reply)
{
    return {reply, &std::free};
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto reply = owned(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string textProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type)
{
    auto reply = owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            std::size_t(xcb_get_property_value_length(reply.get()))};
}

bool viewable(xcb_connection_t* c, xcb_window_t window)
{
    auto reply =
        owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

void listen(xcb_connection_t* c, xcb_window_t window, std::uint32_t mask)
{
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

// Returns once the server has carried out every request sent before.
void roundTrip(xcb_connection_t* c)
{
    owned(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

xcb_screen_t* firstScreen(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

int watch(const std::string& caption)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "map_watch: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = firstScreen(c)->root;
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    listen(c, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    roundTrip(c);
    std::puts("ready");
    std::fflush(stdout);

    // Every new top-level window is a candidate; the window manager maps its frame after the
    // client itself, so each map notice anywhere may be the one that makes the client viewable.
    std::vector<xcb_window_t> candidates;
    while (auto event = owned(xcb_wait_for_event(c))) {
        const long long arrived = monotonicNs();
        const int type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
            listen(c, created->window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
            candidates.push_back(created->window);
        } else if (type == XCB_MAP_NOTIFY) {
            for (xcb_window_t window : candidates) {
                std::string name = textProperty(c, window, netWmName, utf8);
                if (name.empty())
                    name = textProperty(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
                if (name == caption && viewable(c, window)) {
                    std::printf("%lld %u\n", arrived, window);
                    xcb_disconnect(c);
                    return 0;
                }
            }
        }
    }
    std::fprintf(stderr, "map_watch: lost the display\n");
    return 1;
}

int latency(int count)
{
    xcb_connection_t* watcher = xcb_connect(nullptr, nullptr);
    xcb_connection_t* mapper = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(watcher) || xcb_connection_has_error(mapper)) {
        std::fprintf(stderr, "map_watch: cannot open the display\n");
        return 1;
    }
    xcb_screen_t* screen = firstScreen(mapper);
    listen(watcher, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    roundTrip(watcher);

    for (int i = 0; i < count; ++i) {
        // Override-redirect, so that the window manager takes no part: what is left is the
        // trip from one client through the server to the watcher.
        const xcb_window_t window = xcb_generate_id(mapper);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(mapper, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 16, 16, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        roundTrip(mapper);
        const long long mapped = monotonicNs();
        xcb_map_window(mapper, window);
        xcb_flush(mapper);
        while (auto event = owned(xcb_wait_for_event(watcher))) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                reinterpret_cast<xcb_map_notify_event_t*>(event.get())->window == window) {
                std::printf("%lld\n", monotonicNs() - mapped);
                break;
            }
        }
        xcb_destroy_window(mapper, window);
        xcb_flush(mapper);
    }
    xcb_disconnect(mapper);
    xcb_disconnect(watcher);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--latency") == 0)
        return latency(std::atoi(argv[2]));
    if (argc == 2)
        return watch(argv[1]);
    std::fprintf(stderr, "usage: map_watch CAPTION | map_watch --latency COUNT\n");
    return 2;
}
