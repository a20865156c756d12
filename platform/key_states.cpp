/*
 * Asks the X server anew on each call; without an xcb connection or a reply the key counts as up.
 */
#include "platform/key_states.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

bool WindowSystemKeyStates::isDown(uint32_t nativeScanCode) const {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  // The keymap holds 256 key codes, one bit each.
  if (!c || nativeScanCode > 255) return false;
  xcb_query_keymap_reply_t* r = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
  if (!r) return false;
  // Code 38 is bit 6 of byte 4.
  const bool down = (r->keys[nativeScanCode / 8] >> (nativeScanCode % 8)) & 1;
  // The caller owns an xcb reply and releases it with free().
  std::free(r);
  return down;
}
