# Which library stands on which: one entry a folder (under src/, or a program folder at the top
# of the tree) and the folders its code includes directly. A folder may include what those may
# include in turn, and nothing else; an include of a folder inside another (platform/ui/html in
# platform/ui) belongs to the inner one. The ctest include_layers
# (tests/tools/check_include_layers.cmake) reads every include against this table; the README's
# layer list says the same in words.
set(QINVAR_LAYERS
  "texts:"
  "platform:"
  "platform/core:"
  "platform/gfx: platform/core texts"
  "platform/audio: platform/core"
  "platform/http: platform/core"
  "platform/ui: platform/gfx"
  "platform/ui/html: platform/ui"
  "foundation: platform/core texts"
  "net: foundation"
  "media: foundation platform/ui platform/audio"
  "skin: media platform/ui/html"
  "room: skin net"
  "lobby: room"
  "profile: skin net"
  "table: room"
  "shell: lobby platform/http"
  "app: shell table profile"
  "testserver: net")
