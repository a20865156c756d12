/*
 * Finds a process's window by walking the window manager's client list on the root window and
 * comparing each window's process id, then sends the root a request to activate the first match.
 * It borrows Qt's own X connection, so nothing here closes it. Success means the request was sent,
 * not that the window came forward.
 */
#include "platform/desktop_window.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {

// The 1 asks only for an atom that already exists: a name nobody has interned gives XCB_ATOM_NONE,
// and the caller gives up.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

// A property of 32-bit items (windows or cardinals); empty when missing.
std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
  std::vector<uint32_t> out;
  // The length is counted in 32-bit units, so up to 4096 items are read. A window closed meanwhile
  // gives a null reply, hence an empty result.
  xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 4096), nullptr);
  if (r && r->format == 32) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
    // The value length is in bytes: 12 bytes make three items.
    out.assign(v, v + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return out;
}

}  // namespace

bool activateWindowOfProcess(qint64 pid) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || pid <= 0) return false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
  if (!screen.rem) return false;
  const xcb_window_t root = screen.data->root;
  const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
  const xcb_atom_t wmPid = atom(c, "_NET_WM_PID");
  const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
  if (clientList == XCB_ATOM_NONE || wmPid == XCB_ATOM_NONE || active == XCB_ATOM_NONE) return false;
  for (const uint32_t w : property32(c, root, clientList, XCB_ATOM_WINDOW)) {
    const std::vector<uint32_t> owner = property32(c, w, wmPid, XCB_ATOM_CARDINAL);
    if (owner.empty() || owner.front() != static_cast<uint32_t>(pid)) continue;
    // Source 2: asked for by the user through a pager or taskbar, which window managers honour
    // without their focus-stealing guard.
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    // The event names the window to raise but goes to the root, where the window manager listens.
    e.window = w;
    e.type = active;
    e.data.data32[0] = 2;
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    // xcb buffers requests and no reply is awaited here, so unflushed the event could linger
    // unsent.
    xcb_flush(c);
    return true;
  }
  return false;
}
