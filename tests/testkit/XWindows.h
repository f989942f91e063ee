// Finding windows on an X display as any X client sees them, for the tests of the real window.
// Include after every other header: Xlib's macros (None, Status, Bool) break many.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace testkit {

// A window's title as a window manager reads it: _NET_WM_NAME (UTF-8), else WM_NAME.
inline std::string TitleOf(Display* D, Window W) {
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Bytes = nullptr;
  std::string Title;
  if (XGetWindowProperty(D, W, XInternAtom(D, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(D, "UTF8_STRING", False), &Type, &Format, &Count, &After,
                         &Bytes) == Success &&
      Bytes) {
    Title.assign(reinterpret_cast<char*>(Bytes), Count);
    XFree(Bytes);
    if (!Title.empty()) return Title;
  }
  char* Name = nullptr;
  if (XFetchName(D, W, &Name) && Name) Title = Name;
  if (Name) XFree(Name);
  return Title;
}

// Windows come and go while a tree is walked (a program or a box makes and replaces windows at
// start-up); Xlib's default handler would end the test on the first query of a window gone.
inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }

inline Window FindWindowBelow(Display* D, Window Parent, const std::string& Title) {
  Window Root = 0, Up = 0, *Children = nullptr;
  unsigned Count = 0;
  if (!XQueryTree(D, Parent, &Root, &Up, &Children, &Count)) return 0;
  Window Found = 0;
  for (unsigned I = 0; I < Count && !Found; ++I) {
    XWindowAttributes A;
    if (TitleOf(D, Children[I]) == Title && XGetWindowAttributes(D, Children[I], &A) &&
        A.map_state == IsViewable)
      Found = Children[I];
    if (!Found) Found = FindWindowBelow(D, Children[I], Title);
  }
  if (Children) XFree(Children);
  return Found;
}

// The first viewable window below Parent, at any depth, titled Title; 0 when there is none.
// Every query of the walk is answered before it returns, so a window gone meanwhile is only
// passed over.
inline Window FindWindow(Display* D, Window Parent, const std::string& Title) {
  const XErrorHandler Before = XSetErrorHandler(IgnoreXError);
  const Window Found = FindWindowBelow(D, Parent, Title);
  XSetErrorHandler(Before);
  return Found;
}

}  // namespace testkit
