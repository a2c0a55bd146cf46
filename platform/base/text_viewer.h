// LISTAJ: shows a text file in the outside text viewer.
//
// The viewer is the program named by the environment setting KASA_VIEWER: a
// full path, or a name taken in the program folder; never looked up on the
// search path. It is started with the argument vector {viewer, file} (no
// shell, so no byte of the file name is interpreted) and LISTAJ waits until
// it ends, so the viewer reads LIST.INI before anyone rewrites it.
// With no viewer configured the front end shows the file's path instead; a
// viewer that cannot be started gets an error box naming it and the cause.
#pragma once

#include <string>
#include <string_view>

namespace base {

// The viewer's window: its size in pixels and the font line of its default
// style. LIST.INI places it centred on the desktop.
struct ViewerWindow {
  long long width = 0;
  long long height = 0;
  std::string font_line;
};

// The placement lines of LIST.INI's [Window] section, each as written after
// the desktop resolution ("1920x1080").
struct ViewerPlacement {
  std::string resolution;
  std::string pos_x;   // "PosX=800"
  std::string pos_y;   // "PosY=215"
  std::string size_x;  // "SizeX=320"
  std::string size_y;  // "SizeY=650"
};
ViewerPlacement viewer_placement(const ViewerWindow& window, int desktop_width, int desktop_height);

// LIST.INI's whole content: 21 lines, each written as CR LF followed by the
// line, so the file starts with an empty line and its last line has no end.
std::string viewer_settings_text(const ViewerWindow& window, int desktop_width, int desktop_height);

// The callers' second (empty) and third (false) arguments carry nothing.
void LISTAJ(std::string_view file);

// The viewer's full path from the setting; empty when none is configured.
std::string configured_viewer();

}  // namespace base
