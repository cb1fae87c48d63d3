// The channel names: fitting each into six characters, writing them into the device's memory and showing
// them in the editor, and the dialog that edits them, with the channels each model shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/frm_edit_label.h"
#include "engine/channel_names.h"
#include "controls/editor_controls.h"
#include "link/commands.h"
#include "programs_fixture.h"

namespace {

using progtest::ProgramsBench;

// Where each channel's name starts in the device's memory, indexed by channel: 0 to 3 are the
// inputs, 4 to 7 the outputs. Names are six bytes and lie back to back within each group, so 100 +
// 6 = 106, but the outputs form a separate block from 466.
const int kAddresses[8] = {100, 106, 112, 118, 466, 472, 478, 484};

// Returns all six bytes, padding blanks included, so expectations must spell out the centred form.
std::string DeviceName(ProgramsBench& b, int ch) {
  const auto bytes = b.device().MemoryRange(0, kAddresses[ch], 6);
  return std::string(bytes.begin(), bytes.end());
}

struct NamesBench : ProgramsBench {
  NamesBench() : editor(t.app.svc) { t.app.views.Editor = &editor; }
  // Runs before the editor member is destroyed, so the app never keeps a pointer to an editor that
  // is gone.
  ~NamesBench() { t.app.views.Editor = nullptr; }
  // Changes the PC's stored names alone, neither the device nor the captions. The list must hold
  // eight entries, as it is indexed without a check.
  void SetNames(const std::vector<std::string>& names) {
    for (int ch = 0; ch < 8; ++ch) app().devices.ChannelNames[dev()][static_cast<std::size_t>(ch)] = names[ch];
  }
  EditorControls editor;
};

TEST(SendChannelNames, CentresWritesAndShowsTheEightNames) {
  NamesBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  b.SetNames({"A", "AB", "ABC", "ABCD", "ABCDE", "ABCDEF", "LongName", ""});
  b.device().ClearLog();
  EditorChannelNames(app).SendChannelNames();

  // Blanks are split around the name and an odd one goes to the left: "A" leaves five, three
  // before and two after, while "ABCDE" leaves one, placed before. Longer names are cut to their
  // first six characters, and an empty one becomes six blanks.
  const char* sixes[8] = {"   A  ", "  AB  ", "  ABC ", " ABCD ", " ABCDE", "ABCDEF", "LongNa", "      "};
  for (int ch = 0; ch < 8; ++ch) {
    SCOPED_TRACE(ch);
    EXPECT_EQ(DeviceName(b, ch), sixes[ch]);
    const ProgramBlock& p = app.devices.ProgramBlocks[b.dev()];
    EXPECT_EQ(ch < 4 ? p.InputName.Text(ch) : p.OutputName.Text(ch - 4), sixes[ch]);
  }
  const auto log = b.device().FrameLog();
  ASSERT_EQ(log.size(), 8u);
  // 0x64 is 100, the address of channel 0, and the 6 after it is the length of the name that
  // follows. The whole frame is 16 bytes, the size the failing-link test below counts in.
  EXPECT_EQ(log[0].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, 5, 0x20, 0, 0, 0, 0x64, 6, 0x20, 0x20, 0x20, 0x41,
                                                     0x20, 0x20, 0xF7}));
  // The stored names take the six-character form, a longer one stays whole; captions have no outer blanks.
  EXPECT_EQ(app.devices.ChannelNames[b.dev()][0], "   A  ");
  EXPECT_EQ(app.devices.ChannelNames[b.dev()][6], "LongName");
  EXPECT_EQ(b.editor.Label300[0].Caption(), "A");
  EXPECT_EQ(b.editor.LabelInputSrc[2].Caption(), "ABC");
  EXPECT_EQ(b.editor.LabelRoutIn[6].Caption(), "LongName");
  EXPECT_EQ(b.editor.Label300[7].Caption(), "");
}

TEST(SendChannelNames, AFailedWriteStopsThereAndLeavesTheCaptions) {
  // A link that takes five 16-byte name writes and then stops answering: output 2 (472) gets no reply.
  testsupport::LinkTestApp t;
  emu::Device device({5, 0});
  testsupport::FakeTcpLink& link = t.UseFakeTcp();
  link.peer.device = &device;
  // 5 * 16 = 80 bytes let the four inputs and output 1 through. The sixth frame is still sent but
  // gets no answer, hence six frames in the sent list and no seventh.
  link.peer.acceptBytes = 5 * 16;
  t.AddFakeTcpDevice(5);
  t.app.link.ShowCommError = kTrue;
  t.app.shell.CurrentDevice = 5;
  EditorControls editor(t.app.svc);
  t.app.views.Editor = &editor;
  const std::string before = editor.Label300[5].Caption();
  const std::vector<std::string> names = {"In1", "In2", "In3", "In4", "Out1", "Out2", "Out3", "Out4"};
  for (int ch = 0; ch < 8; ++ch) t.app.devices.ChannelNames[5][static_cast<std::size_t>(ch)] = names[ch];

  EditorChannelNames(t.app).SendChannelNames();
  // The editor is a local here, without the bench that would clear this pointer.
  t.app.views.Editor = nullptr;
  EXPECT_EQ(link.peer.sent.size(), 6u);
  const auto out1 = device.MemoryRange(0, 466, 6);
  EXPECT_EQ(std::string(out1.begin(), out1.end()), " Out1 ");
  const auto out2 = device.MemoryRange(0, 472, 6);
  EXPECT_NE(std::string(out2.begin(), out2.end()), " Out2 ");
  EXPECT_EQ(editor.Label300[5].Caption(), before);
  // Input 1 did reach the device, yet its caption is still the old one: captions change only when
  // all the writes have succeeded.
  EXPECT_EQ(editor.Label300[0].Caption(), "In A");
  // The records hold all eight new names.
  EXPECT_EQ(t.app.devices.ProgramBlocks[5].OutputName.Text(3), " Out4 ");
  EXPECT_EQ(t.app.list.DeviceList[5].Connected, kFalse);
}

// ---- the dialog -----------------------------------------------------------------------------------------

TEST(FrmEditLabel, EachModelShowsItsChannelsAndAllEightAreSent) {
  struct Case {
    int model;
    std::vector<bool> shown;
  };
  // Each row runs in channel order, inputs first: model 2 shows inputs A and B and outputs 1 to 3.
  const Case cases[] = {
      {0, {true, true, true, true, true, true, true, true}},
      {1, {true, true, false, false, true, true, false, false}},
      {2, {true, true, false, false, true, true, true, false}},
      {3, {true, true, true, true, true, true, true, true}},
      {4, {true, true, true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    NamesBench b;
    ASSERT_TRUE(b.ok);
    App& app = b.app();
    app.devices.DeviceSettings[b.dev()].ModelCode = static_cast<std::int16_t>(c.model);
    b.SetNames({" InA  ", " InB  ", " InC  ", " InD  ", " Out1 ", " Out2 ", " Out3 ", " Out4 "});
    FrmEditLabel dialog(app);
    dialog.Show();
    EXPECT_EQ(dialog.Caption(), "Edit Names");
    for (int ch = 0; ch < 8; ++ch) {
      EXPECT_EQ(dialog.Text1[ch].Visible(), c.shown[static_cast<std::size_t>(ch)]) << ch;
      EXPECT_EQ(dialog.Label3[ch].Visible(), c.shown[static_cast<std::size_t>(ch)]) << ch;
      EXPECT_TRUE(dialog.Text1[ch].Enabled());
    }
    EXPECT_EQ(dialog.Text1[4].Text(), "Out1");  // without the blanks that centre it
    dialog.Text1[0].SetText("");
    dialog.Text1[0].UserType("Vocals1");  // a seventh character cannot be typed
    EXPECT_EQ(dialog.Text1[0].Text(), "Vocals");
    b.device().ClearLog();
    // The answer must be queued before the click, because the dialog asks its question while
    // handling it.
    b.t.services.messages.QueueAnswer(ui::MsgResult::Yes);
    dialog.LblShowCursor[0].UserClick();
    EXPECT_FALSE(dialog.Loaded());
    EXPECT_EQ(b.device().FrameLog().size(), 8u);  // hidden channels are sent with their names
    EXPECT_EQ(DeviceName(b, 0), "Vocals");
    EXPECT_EQ(DeviceName(b, 7), " Out4 ");
    EXPECT_EQ(b.editor.Label300[0].Caption(), "Vocals");
  }
}

TEST(FrmEditLabel, EmptyShownNamesBlockHiddenOnesDoNotAndCancelKeepsAll) {
  NamesBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  app.devices.DeviceSettings[b.dev()].ModelCode = 1;
  b.SetNames({"A", "B", "", " ", "1", "2", "", ""});  // the hidden channels 2, 3, 6 and 7 have no name
  b.device().ClearLog();
  {
    FrmEditLabel dialog(app);
    dialog.Show();
    dialog.Text1[1].SetText("   ");  // blanks only count as no name
    // The name check comes before the question, so no answer is queued for this click.
    dialog.LblShowCursor[0].UserClick();
    EXPECT_EQ(b.Messages(), std::vector<std::string>{"Please input the Name !"});
    EXPECT_TRUE(dialog.Loaded());
    dialog.Text1[1].SetText("B");
    b.t.services.messages.QueueAnswer(ui::MsgResult::No);
    dialog.ImgBtnCursor[0].UserClick();
    EXPECT_TRUE(dialog.Loaded());
    // Neither the blocked confirm nor the one answered No has written anything.
    EXPECT_TRUE(b.device().FrameLog().empty());
    dialog.LblShowCursor[1].UserClick();
    EXPECT_FALSE(dialog.Loaded());
    // Sending would have stored the centred "   A  ", so the bare "A" shows that cancelling left
    // the records alone.
    EXPECT_EQ(app.devices.ChannelNames[b.dev()][0], "A");
  }
  FrmEditLabel dialog(app);
  dialog.Show();
  b.t.services.messages.QueueAnswer(ui::MsgResult::Yes);
  dialog.LblShowCursor[0].UserClick();
  EXPECT_EQ(b.device().FrameLog().size(), 8u);
  // Hidden channel 2 has an empty name, which does not block the confirm and is written as six
  // blanks over whatever the device held.
  EXPECT_EQ(DeviceName(b, 2), "      ");
  EXPECT_EQ(DeviceName(b, 0), "   A  ");
}

}  // namespace
