/*
 * Copies the plug-in's popup menu into a host context menu and shows it. FillHostContextMenu walks
 * the items in order and gives each entry a running tag. A submenu becomes a group-start entry,
 * then its own entries, then a group-end entry, and each of these takes a tag.
 * PopupHostContextMenu gets the menu through the handler's IComponentHandler3 and pops it up
 * inside a HostCallScope, so timers run by the host's modal loop see a call under way.
 */
#include "wrappers/vst3/HostContextMenu.h"

#include "deps/unicode/WideUtf8.h"
#include "deps/vst3/helpers/StringConvert.h"
#include "framework/graphics/IPopupMenu.h"
#include "wrappers/vst3/HostCallScope.h"

#include <string>

namespace pfw {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Item texts are UTF-8; a text that is not is taken byte by byte.
void ItemName(String128 name, const char* text)
{
  std::wstring wide;
  if (unicode::FromUtf8(text, wide))
    copyText16(name, 128, reinterpret_cast<const char16*>(wide.c_str()));
  else
    widenText(name, 128, text);
}

int32 ItemFlags(const gui::PopupMenuItem& item)
{
  const int flags = item.GetFlags();
  // A separator drops any disabled or checked flag.
  if (flags & gui::PopupMenuItem::kSeparator)
    return IContextMenuItem::kIsSeparator;
  const int32 disabled = (flags & gui::PopupMenuItem::kDisabled) ? IContextMenuItem::kIsDisabled : 0;
  return (flags & gui::PopupMenuItem::kChecked) ? (IContextMenuItem::kIsChecked | disabled) : disabled;
}

void AddEntry(IContextMenu& menu, const char* text, int32 flags, IContextMenuTarget* target, int32& tag)
{
  IContextMenuItem entry{};
  ItemName(entry.name, text);
  // Tags carry on from the caller's value. A submenu of two items starting at 0 takes tag 0 for
  // its start, 1 and 2 for its items, and 3 for its end.
  entry.tag = tag++;
  entry.flags = flags;
  menu.addItem(entry, target);
}

} // namespace

void FillHostContextMenu(IContextMenu& menu, const gui::IPopupMenu& items, IContextMenuTarget* target, int32& tag)
{
  for (int i = 0; i < items.NItems(); ++i)
  {
    const gui::PopupMenuItem& item = *items.GetItem(i);
    const gui::IPopupMenu* submenu = item.GetSubmenu();
    if (submenu && !(item.GetFlags() & gui::PopupMenuItem::kSeparator))
    {
      AddEntry(menu, item.GetText(), IContextMenuItem::kIsGroupStart, target, tag);
      FillHostContextMenu(menu, *submenu, target, tag);
      AddEntry(menu, item.GetText(), IContextMenuItem::kIsGroupEnd, target, tag);
    }
    else
      AddEntry(menu, item.GetText(), ItemFlags(item), target, tag);
  }
}

bool PopupHostContextMenu(IComponentHandler& handler, IPlugView& view, ParamID paramId,
                          const gui::IPopupMenu& items, IContextMenuTarget* target, int x, int y)
{
  void* face = nullptr;
  if (handler.queryInterface(IComponentHandler3::iid, &face) != kResultOk || !face)
    return false;
  IComponentHandler3* menus = static_cast<IComponentHandler3*>(face);
  IContextMenu* menu = menus->createContextMenu(&view, &paramId);
  if (menu)
  {
    int32 tag = 0;
    // With no target the menu pops up empty, and the call still returns true.
    if (target)
      FillHostContextMenu(*menu, items, target, tag);
    {
      HostCallScope call;
      menu->popup(x, y);
    }
    menu->release();
  }
  menus->release();
  return menu != nullptr;
}

} // namespace pfw
