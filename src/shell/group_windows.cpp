/*
 * Redraws the windows of the groups in use from records already read, working entirely through the
 * hooks in Views. The device list rows must be filled first, because the member rows copy their
 * captions.
 */
#include "shell/group_windows.h"

#include "common/app.h"
#include "common/group_records.h"
#include "ui/text.h"

void ReopenGroupWindows(App& app, bool arrangeAfter) {
  Views& views = app.views;
  // A getter that is not installed yields an empty caption; calling an empty std::function would
  // throw.
  auto caption = [](const std::function<std::string(int)>& get, int dev) { return get ? get(dev) : std::string(); };
  for (int g = 0; g < kGroupCount; ++g) {
    GroupRecord& group = app.groups.Groups[static_cast<std::size_t>(g)];
    if (group.InUse != kTrue) continue;
    // Set before ShowGroupWindow, which runs with OpeningGroup already naming this group.
    app.shell.OpeningGroup = static_cast<std::int16_t>(g);
    if (views.ShowGroupWindow) views.ShowGroupWindow(g);
    for (int dev = 1; dev <= kMaxDevice; ++dev) {
      if (group.Member[static_cast<std::size_t>(dev)] != kTrue) continue;
      group.EditorOpen = kFalse;
      if (views.SetGroupMemberRow) {
        views.SetGroupMemberRow(g, dev, caption(views.GetListIpCaption, dev), caption(views.GetListTypeCaption, dev),
                                caption(views.GetListStatusCaption, dev),
                                ui::Trim(ProgramLabel(app.devices, dev)));
      }
    }
    if (views.PlaceGroupWindow) {
      views.PlaceGroupWindow(g, app.groups.GroupWindowTops[static_cast<std::size_t>(g)],
                             app.groups.GroupWindowLefts[static_cast<std::size_t>(g)]);
    }
    if (arrangeAfter && views.ArrangeGroupWindow) views.ArrangeGroupWindow(g);
  }
}
