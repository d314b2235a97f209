// The main window's rules, without any toolkit: a recording view in place of
// the window, real files for detection and conversion.

#include "MainPresenter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FileAccess.h"
#include "RecordingView.h"
#include "TestFiles.h"

void PrintTo(const TFileDialogSettings& Settings, std::ostream* Stream)
{
    *Stream << '{' << Settings.Title << ", " << Settings.Description << ", " << Settings.Pattern
            << ", " << Settings.DefaultExtension << '}';
}

namespace {

using TEdges = std::pair<std::optional<std::int32_t>, std::optional<std::int32_t>>;
using TStrings = std::vector<std::string>;

const std::string MainCaption = "Tarnwick, Version 2.0 Stable";
const std::string S3Header = "S00600004844521B\r\n";
const std::string S2Header = "S004000000FB\r\n";
const TFileDialogSettings OpenSre{"Open Sony SRE File", "Sony SRE Files", "*.sre", "sre"};
const TFileDialogSettings SaveBin{"Save Binary File", "Binary Files", "*.bin", "bin"};

std::string CaptionOf(const std::string& KindName)
{
    return MainCaption + " - [" + KindName + "]";
}

// A window as it stands after its creation, in "SRE to BIN".
struct TWindow {
    TWindow()
    {
        View.Presenter = &Presenter;
        Presenter.FormCreate(DirectionSreToBin);
    }

    void ChooseInput(const std::optional<std::string>& Name)
    {
        View.OpenAnswers.push_back(Name);
        Presenter.acIFilenameExecute();
    }

    TRecordingView View;
    TMainPresenter Presenter{View.Services()};
};

class MainPresenterTest : public ::testing::Test {
protected:
    // A file of Size bytes (sparse: detection looks only at the size).
    std::string FileOfSize(const std::string& Name, std::int64_t Size) const
    {
        const std::string Path = FFolder / Name;
        std::ofstream{Path, std::ios::binary};
        std::filesystem::resize_file(Path, static_cast<std::uintmax_t>(Size));
        return Path;
    }

    // "BIN to SRE" of a 320-byte image, ten records: each raises a
    // pending-messages pass while the window is locked.
    void PrepareSmallBinToSre(TWindow& Window) const
    {
        Window.Presenter.cbDirectionChange(DirectionBinToSre);
        Window.View.Input = FileOfSize("small.bin", 320);
        Window.View.Output = FFolder / "small.sre";
        Window.View.OriginalChecked = true;
    }

    std::string Path(const std::string& Name) const { return FFolder / Name; }

    TTempDirectory FFolder;
};

TEST_F(MainPresenterTest, StartsInSreToBinWithConvertAndTheCheckBoxDisabled)
{
    TWindow Window;
    const TRecordingView& View = Window.View;

    EXPECT_EQ(View.Caption, MainCaption);
    EXPECT_EQ(View.InputGroup, " Input File Name (*.sre) ");
    EXPECT_EQ(View.OutputGroup, " Output File Name (*.bin) ");
    EXPECT_EQ(View.OpenDialog, OpenSre);
    EXPECT_EQ(View.SaveDialog, SaveBin);
    EXPECT_FALSE(View.ConvertEnabled);
    EXPECT_FALSE(View.OriginalChecked);
    EXPECT_FALSE(View.OriginalEnabled);
    EXPECT_EQ(Window.Presenter.Direction(), DirectionSreToBin);
    EXPECT_EQ(Window.Presenter.FirmwareKind(), fkUnknown);
}

TEST_F(MainPresenterTest, DirectionSwitchClearsTheNamesAndKeepsKindAndConvert)
{
    TWindow Window;
    TRecordingView& View = Window.View;
    Window.ChooseInput(FileOfSize("j5.sre", SRESizes[fkJ5]));
    View.Output = "out.bin";

    Window.Presenter.cbDirectionChange(DirectionBinToSre);
    EXPECT_EQ(View.Input, "");
    EXPECT_EQ(View.Output, "");
    EXPECT_EQ(View.Caption, MainCaption);
    EXPECT_EQ(View.InputGroup, " Input File Name (*.bin) ");
    EXPECT_EQ(View.OutputGroup, " Output File Name (*.sre) ");
    EXPECT_EQ(View.OpenDialog, (TFileDialogSettings{"Open Binary File", "Binary Files", "*.bin", "bin"}));
    EXPECT_EQ(View.SaveDialog,
              (TFileDialogSettings{"Save Sony SRE File", "Sony SRE Files", "*.sre", "sre"}));
    EXPECT_TRUE(View.OriginalEnabled);
    EXPECT_TRUE(View.ConvertEnabled);
    EXPECT_EQ(Window.Presenter.FirmwareKind(), fkJ5);

    View.OriginalChecked = true;  // the user's click
    View.Input = "in.bin";
    Window.Presenter.cbDirectionChange(DirectionSreToBin);
    EXPECT_EQ(View.Input, "");
    EXPECT_FALSE(View.OriginalChecked);
    EXPECT_FALSE(View.OriginalEnabled);
    EXPECT_EQ(View.InputGroup, " Input File Name (*.sre) ");
    EXPECT_EQ(View.OpenDialog, OpenSre);
    EXPECT_EQ(View.SaveDialog, SaveBin);
    EXPECT_TRUE(View.Errors.empty());
}

TEST_F(MainPresenterTest, SelectingTheShownDirectionChangesNothing)
{
    TWindow Window;
    Window.ChooseInput(FileOfSize("z7.sre", SRESizes[fkZ7]));
    Window.View.Output = "out.bin";

    Window.Presenter.cbDirectionChange(DirectionSreToBin);

    EXPECT_EQ(Window.View.Input, Path("z7.sre"));
    EXPECT_EQ(Window.View.Output, "out.bin");
    EXPECT_EQ(Window.View.Caption, CaptionOf("Z7 Firmware"));
}

TEST_F(MainPresenterTest, FullFlashStaysCheckedAcrossASwitch)
{
    TWindow Window;
    Window.ChooseInput(FileOfSize("flash.sre", SRESizes[fkFullFlash]));
    EXPECT_TRUE(Window.View.OriginalChecked);
    EXPECT_FALSE(Window.View.OriginalEnabled);

    Window.Presenter.cbDirectionChange(DirectionBinToSre);
    EXPECT_TRUE(Window.View.OriginalChecked);
    EXPECT_TRUE(Window.View.OriginalEnabled);
}

enum class TInput { Sized, Missing, CannotOpen, CannotClose };

struct TDetectionCase {
    const char* Name;
    std::int32_t Direction;
    TInput Input;
    std::int64_t Size;
    TFirmwareKind Kind;
    const char* Error;  // "" for none; "%s" stands for the file's name
    bool NameKept;
    bool ConvertEnabled;
    bool OriginalChecked;  // BIN to SRE cases start with it checked
};

TEST_F(MainPresenterTest, DetectionAcceptsRefusesOrReportsTheChosenFile)
{
    const char* Refused = "Incorrect file format.";
    const char* NotFound = "File not found.";
    const TDetectionCase Cases[] = {
        {"SRE J5", 0, TInput::Sized, SRESizes[fkJ5], fkJ5, "", true, true, false},
        {"SRE Z5", 0, TInput::Sized, SRESizes[fkZ5], fkZ5, "", true, true, false},
        {"SRE full flash", 0, TInput::Sized, SRESizes[fkFullFlash], fkFullFlash, "", true, true, true},
        {"BIN J6", 1, TInput::Sized, BINSizes[fkJ6], fkJ6, "", true, true, false},
        {"BIN full flash", 1, TInput::Sized, BINSizes[fkFullFlash], fkFullFlash, "", true, true, true},
        {"SRE, a binary size", 0, TInput::Sized, BINSizes[fkJ5], fkUnknown, Refused, false, false, false},
        {"BIN, one over J7", 1, TInput::Sized, BINSizes[fkJ7] + 1, fkUnknown, Refused, false, false, true},
        {"empty", 0, TInput::Sized, 0, fkUnknown, Refused, false, false, false},
        {"missing", 0, TInput::Missing, 0, fkUnknown, NotFound, true, false, false},
        {"cannot open", 1, TInput::CannotOpen, BINSizes[fkJ6], fkUnknown, NotFound, true, false, true},
        {"cannot close", 0, TInput::CannotClose, SRESizes[fkJ6], fkUnknown,
         "Cannot read \"%s\": Input/output error (errno 5)", true, false, false},
    };
    for (const TDetectionCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TWindow Window;
        TRecordingView& View = Window.View;
        Window.Presenter.cbDirectionChange(Case.Direction);
        View.OriginalChecked = Case.Direction == DirectionBinToSre;
        const std::string Name =
            Case.Input == TInput::Missing ? Path("missing") : FileOfSize("input", Case.Size);
        const TFileFaultScope Faults([&](TFileOp Op, const std::string& FileName, std::int64_t) {
            if (FileName != Name)
                return 0;
            if (Case.Input == TInput::CannotOpen && Op == TFileOp::Open)
                return EACCES;
            return Case.Input == TInput::CannotClose && Op == TFileOp::Close ? EIO : 0;
        });

        Window.ChooseInput(Name);

        std::string Error = Case.Error;
        if (const auto At = Error.find("%s"); At != std::string::npos)
            Error.replace(At, 2, Name);
        EXPECT_EQ(View.Errors, Error.empty() ? TStrings{} : TStrings{Error});
        EXPECT_EQ(Window.Presenter.FirmwareKind(), Case.Kind);
        EXPECT_EQ(View.Caption, Case.Kind == fkUnknown ? MainCaption
                                                       : CaptionOf(std::string(FirmwareNames[Case.Kind])));
        EXPECT_EQ(View.Input, Case.NameKept ? Name : "");
        EXPECT_EQ(View.ConvertEnabled, Case.ConvertEnabled);
        EXPECT_EQ(View.OriginalChecked, Case.OriginalChecked);
        EXPECT_EQ(View.OriginalEnabled, Case.Direction == DirectionBinToSre);
    }
}

TEST_F(MainPresenterTest, RefusedFileKeepsTheCaptionOfTheEarlierKind)
{
    TWindow Window;
    Window.ChooseInput(FileOfSize("j7.sre", SRESizes[fkJ7]));
    Window.ChooseInput(FileOfSize("odd.sre", 12345));

    EXPECT_EQ(Window.View.Errors, TStrings{"Incorrect file format."});
    EXPECT_EQ(Window.View.Caption, CaptionOf("J7 Firmware"));
    EXPECT_EQ(Window.View.Input, "");
    EXPECT_FALSE(Window.View.ConvertEnabled);
    EXPECT_EQ(Window.Presenter.FirmwareKind(), fkUnknown);
}

TEST_F(MainPresenterTest, CancelledInputDialogEnablesConvertWhichNamesTheMissingInput)
{
    TWindow Window;
    Window.ChooseInput(std::nullopt);
    EXPECT_TRUE(Window.View.ConvertEnabled);
    EXPECT_EQ(Window.View.Caption, MainCaption);

    Window.Presenter.KeyDown(TMainKey::Enter);
    EXPECT_EQ(Window.View.Errors, TStrings{"Please enter input file name."});
}

TEST_F(MainPresenterTest, OutputDialogFillsTheFieldOnly)
{
    TWindow Window;
    Window.View.SaveAnswers = {"out.bin", std::nullopt};
    Window.Presenter.acOFilenameExecute();
    EXPECT_EQ(Window.View.Output, "out.bin");
    EXPECT_FALSE(Window.View.ConvertEnabled);
    EXPECT_EQ(Window.View.Caption, MainCaption);

    Window.Presenter.acOFilenameExecute();  // cancelled: the field keeps its name
    EXPECT_EQ(Window.View.Output, "out.bin");
    EXPECT_TRUE(Window.View.Errors.empty());
}

// The kind of the last detection and the check box go into the request; the
// names are taken as they stand in the fields.
TEST_F(MainPresenterTest, HandTypedNamesTakeTheKindOfTheLastDetection)
{
    TWindow Window;
    TRecordingView& View = Window.View;
    WriteWholeFile(Path("small.bin"), std::string(16, '\x5A'));
    Window.Presenter.cbDirectionChange(DirectionBinToSre);
    const auto ConvertTyped = [&](bool IgnoreFormat) {
        View.Input = Path("small.bin");
        View.Output = Path("out.sre");
        View.OriginalChecked = IgnoreFormat;
        Window.Presenter.KeyDown(TMainKey::CtrlC);
        return std::filesystem::exists(Path("out.sre")) ? ReadWholeFile(Path("out.sre")) : "";
    };

    EXPECT_EQ(ConvertTyped(false), "");  // no kind yet: refused, nothing written
    EXPECT_EQ(View.Errors, TStrings{"Version not supported."});
    EXPECT_EQ(ConvertTyped(true).substr(0, S3Header.size()), S3Header);

    Window.ChooseInput(FileOfSize("z5.bin", BINSizes[fkZ5]));
    EXPECT_EQ(ConvertTyped(true).substr(0, S2Header.size()), S2Header);
    EXPECT_EQ(View.Errors.size(), 1U);
}

enum class TOutcome { Nothing, Converted, AboutOpened, Closed };

struct TKeyCase {
    const char* Name;
    TMainKey Key;
    bool ConvertEnabled;
    TOutcome Outcome;
};

TEST_F(MainPresenterTest, KeysRunTheirCommands)
{
    const TKeyCase Cases[] = {
        {"Ctrl+C, Convert disabled", TMainKey::CtrlC, false, TOutcome::Converted},
        {"Ctrl+A", TMainKey::CtrlA, false, TOutcome::AboutOpened},
        {"Ctrl+X", TMainKey::CtrlX, false, TOutcome::Closed},
        {"Enter, Convert enabled", TMainKey::Enter, true, TOutcome::Converted},
        {"Enter, Convert disabled", TMainKey::Enter, false, TOutcome::Nothing},
        {"Esc", TMainKey::Escape, false, TOutcome::Closed},
    };
    for (const TKeyCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TWindow Window;
        if (Case.ConvertEnabled)
            Window.ChooseInput(std::nullopt);
        Window.View.Input = "in.sre";

        Window.Presenter.KeyDown(Case.Key);

        EXPECT_EQ(Window.View.Errors, Case.Outcome == TOutcome::Converted
                                          ? TStrings{"Please enter output file name."}
                                          : TStrings{});
        EXPECT_EQ(Window.View.AboutShown, Case.Outcome == TOutcome::AboutOpened ? 1 : 0);
        EXPECT_EQ(Window.View.Closed, Case.Outcome == TOutcome::Closed);
    }
}

TEST_F(MainPresenterTest, TheEndOfAConversionEnablesConvertForEnter)
{
    TWindow Window;
    Window.View.Input = Path("missing.sre");
    Window.View.Output = Path("out.bin");
    Window.Presenter.KeyDown(TMainKey::CtrlC);
    EXPECT_TRUE(Window.View.ConvertEnabled);

    Window.Presenter.KeyDown(TMainKey::Enter);
    EXPECT_EQ(Window.View.Errors, (TStrings{"File not found.", "File not found."}));
}

// What a conversion may meet: a fault of the file system, played by its
// test seam, or none.
using TFault = std::function<int(TFileOp Op, const std::string& FileName, std::int64_t Position)>;

struct TKeptOutputCase {
    const char* Name;
    // Sets the window up in Folder, where "out/keep" holds an earlier output.
    std::function<void(TWindow& Window, const TTempDirectory& Folder)> Arrange;
    // The file system's fault, given the output's name.
    std::function<TFault(const std::string& Output)> Fault;
    const char* Message;
};

TFault NoFault(const std::string&)
{
    return {};
}

TFault FullDiskFrom(std::int64_t Position)
{
    return [Position](TFileOp Op, const std::string& FileName, std::int64_t At) {
        return Op == TFileOp::Write && FileName.find(".tarnwick-") != std::string::npos && At >= Position ? ENOSPC
                                                                                                          : 0;
    };
}

// The entries of Folder, with their contents: what a conversion must leave
// as it found.
std::map<std::string, std::string> ContentsOf(const std::filesystem::path& Folder)
{
    std::map<std::string, std::string> Contents;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder))
        if (Entry.is_regular_file())
            Contents[Utf8FromPath(Entry.path())] = ReadWholeFile(Utf8FromPath(Entry.path()));
    return Contents;
}

// Every way a conversion fails or is refused leaves the output that was
// there byte for byte and no file beside it, in either direction, and the
// window shows one box with its words. The window's presenter drives the
// driver here as either window does.
TEST_F(MainPresenterTest, AFailedConversionLeavesTheExistingOutputAsItWas)
{
    const auto BinToSre = [](TWindow& Window, const std::string& Input, bool IgnoreFormat) {
        Window.Presenter.cbDirectionChange(DirectionBinToSre);
        Window.ChooseInput(Input);
        Window.View.OriginalChecked = IgnoreFormat;
    };
    const auto SreToBin = [](TWindow& Window, const std::string& Input, const std::string& Text) {
        WriteWholeFile(Input, Text);
        Window.View.Input = Input;
    };
    const auto Sized = [](const std::string& Name, std::int64_t Size) {
        WriteWholeFile(Name, "");
        std::filesystem::resize_file(PathFromUtf8(Name), static_cast<std::uintmax_t>(Size));
        return Name;
    };
    const std::string S3Data = "S30900000000AABBCCDDE8\n";
    const std::vector<TKeptOutputCase> Cases{
        {"BIN to SRE of a binary cut short after it was chosen",
         [&](TWindow& Window, const TTempDirectory& Folder) {
             BinToSre(Window, Sized(Folder / "j5.bin", BINSizes[fkJ5]), false);
             std::filesystem::resize_file(PathFromUtf8(Folder / "j5.bin"), 1000);
         },
         NoFault, "Incorrect file format."},
        {"BIN to SRE of a full flash image laid out",
         [&](TWindow& Window, const TTempDirectory& Folder) {
             BinToSre(Window, Sized(Folder / "full.bin", BINSizes[fkFullFlash]), false);
         },
         NoFault, "Version not supported."},
        {"BIN to SRE on a full disk",
         [&](TWindow& Window, const TTempDirectory& Folder) {
             BinToSre(Window, Sized(Folder / "j5.bin", BINSizes[fkJ5]), false);
         },
         [&](const std::string&) { return FullDiskFrom(100000); }, "File write error."},
        {"SRE to BIN on a full disk",
         [&](TWindow& Window, const TTempDirectory& Folder) { SreToBin(Window, Folder / "in.sre", S3Data); },
         [&](const std::string&) { return FullDiskFrom(0); }, "File write error."},
        {"SRE to BIN whose output cannot be put on disk",
         [&](TWindow& Window, const TTempDirectory& Folder) { SreToBin(Window, Folder / "in.sre", S3Data); },
         [](const std::string&) -> TFault {
             return [](TFileOp Op, const std::string&, std::int64_t) { return Op == TFileOp::Sync ? EIO : 0; };
         },
         "File write error."},
        {"SRE to BIN onto its own input",
         [&](TWindow& Window, const TTempDirectory& Folder) {
             SreToBin(Window, Folder / "in.sre", S3Data);
             Window.View.Output = Folder / "in.sre";
         },
         NoFault, "Input and output must be different files."},
        {"SRE to BIN of an S3 image of 6 bytes",
         [&](TWindow& Window, const TTempDirectory& Folder) {
             SreToBin(Window, Folder / "in.sre", "S30B00000000010203040506DF\n");
         },
         NoFault, "Incorrect file format."},
        {"SRE to BIN of text without data records",
         [&](TWindow& Window, const TTempDirectory& Folder) {
             SreToBin(Window, Folder / "in.sre", S3Header);
         },
         NoFault, "Nothing to convert."},
        {"an output folder that takes no new file",
         [&](TWindow& Window, const TTempDirectory& Folder) { SreToBin(Window, Folder / "in.sre", S3Data); },
         [](const std::string& Output) -> TFault {
             return [Output](TFileOp Op, const std::string& FileName, std::int64_t) {
                 return Op == TFileOp::Open && OpeningMode() == TFileMode::CreateNew && WritesOutput(FileName, Output)
                            ? EACCES
                            : 0;
             };
         },
         "File not found."},
    };
    for (const TKeptOutputCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TTempDirectory Folder;
        std::filesystem::create_directory(PathFromUtf8(Folder / "out"));
        WriteWholeFile(Folder / "out/keep", "the user's earlier output");
        TWindow Window;
        Case.Arrange(Window, Folder);
        if (Window.View.Output.empty())
            Window.View.Output = Folder / "out/keep";
        const std::map<std::string, std::string> Before = ContentsOf(Folder.Path());
        {
            const TFileFaultScope Fault(Case.Fault(Window.View.Output));
            Window.Presenter.KeyDown(TMainKey::CtrlC);
        }
        EXPECT_EQ(Window.View.Errors, TStrings{Case.Message});
        EXPECT_EQ(ContentsOf(Folder.Path()), Before);
        EXPECT_TRUE(Window.View.ControlsEnabled);
    }
}

struct TDuringConversionCase {
    const char* Name;
    std::function<void(TMainPresenter&)> Act;
    int AboutShown;
    bool ClosePosted;
};

// Only one conversion at a time, since there is one image buffer; About
// opens in the middle; a close waits for the end; the locked window takes no
// dropped file.
TEST_F(MainPresenterTest, DuringAConversionOnlyAboutAndACloseForLaterAreTaken)
{
    const std::string Dropped = FileOfSize("j6.bin", BINSizes[fkJ6]);
    const auto Press = [](TMainKey Key) { return [Key](TMainPresenter& P) { P.KeyDown(Key); }; };
    const TDuringConversionCase Cases[] = {
        {"Ctrl+C", Press(TMainKey::CtrlC), 0, false},
        {"Enter", Press(TMainKey::Enter), 0, false},
        {"Esc", Press(TMainKey::Escape), 0, false},
        {"Ctrl+A", Press(TMainKey::CtrlA), 1, false},
        {"Ctrl+X", Press(TMainKey::CtrlX), 0, true},
        {"close box", [](TMainPresenter& P) { EXPECT_FALSE(P.FormCloseQuery()); }, 0, true},
        {"dropped file", [&](TMainPresenter& P) { P.FileDropped(TDropTarget::Window, Dropped); }, 0,
         false},
    };
    for (const TDuringConversionCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TWindow Window;
        TRecordingView& View = Window.View;
        PrepareSmallBinToSre(Window);
        bool Acted = false;
        View.DuringConversion = [&] {
            Case.Act(Window.Presenter);
            Acted = true;
            EXPECT_FALSE(View.Closed);
        };

        Window.Presenter.KeyDown(TMainKey::CtrlC);

        EXPECT_TRUE(Acted);
        EXPECT_EQ(View.Locks, 1);
        EXPECT_TRUE(View.Errors.empty());
        EXPECT_EQ(View.AboutShown, Case.AboutShown);
        EXPECT_EQ(View.ClosePosted, Case.ClosePosted);
        EXPECT_EQ(View.Caption, MainCaption);
        EXPECT_EQ(Window.Presenter.FirmwareKind(), fkUnknown);
        const std::string Written = ReadWholeFile(View.Output);
        EXPECT_EQ(Written.substr(Written.size() - 16), "S70500000000FA\r\n");
        EXPECT_TRUE(Window.Presenter.FormCloseQuery());  // and now it may close
    }
}

TEST_F(MainPresenterTest, ProgressFollowsTheRecordsAndEndsAtZero)
{
    TWindow Window;
    PrepareSmallBinToSre(Window);
    Window.Presenter.acConvertExecute();

    const std::vector<std::int32_t> Expected{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0};
    EXPECT_EQ(Window.View.Progress, Expected);
    EXPECT_TRUE(Window.View.ControlsEnabled);
}

struct TPositionCase {
    const char* Name;
    std::map<std::string, std::int32_t> Store;
    TEdges Applied;
};

// A position on the monitor is applied as it is, one off it is brought onto
// the monitor (the rule itself: WindowPlacementTest).
TEST_F(MainPresenterTest, StoredPositionIsReadWholeThenAppliedWithoutItsZeros)
{
    const TPositionCase Cases[] = {
        {"nothing stored", {}, {std::nullopt, std::nullopt}},
        {"both", {{"Position/Top", 120}, {"Position/Left", 80}}, {80, 120}},
        {"top 0", {{"Position/Top", 0}, {"Position/Left", 90}}, {90, std::nullopt}},
        {"left 0", {{"Position/Top", 70}, {"Position/Left", 0}}, {std::nullopt, 70}},
        {"negative, the caption partly on the monitor", {{"Position/Top", -20}, {"Position/Left", -400}},
         {-400, -20}},
        {"off every screen", {{"Position/Top", 5000}, {"Position/Left", 6000}}, {1920 - 470, 1040 - 233}},
        {"left of the monitor, top not stored", {{"Position/Left", -3000}}, {0, std::nullopt}},
        {"below the monitor, left not stored", {{"Position/Top", 1100}}, {std::nullopt, 1040 - 233}},
    };
    for (const TPositionCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TWindow Window;
        Window.View.Store = Case.Store;

        Window.Presenter.FormActivate();

        EXPECT_EQ(Window.View.Calls, (TStrings{"read Position/Top", "read Position/Left", "move"}));
        EXPECT_EQ(Window.View.Moves, std::vector<TEdges>{Case.Applied});
    }
}

TEST_F(MainPresenterTest, PositionIsAppliedOnTheFirstActivationOnlyAndStoredAtTheEnd)
{
    TWindow Window;
    Window.View.Store = {{"Position/Top", 60}, {"Position/Left", 70}};
    Window.Presenter.FormActivate();
    Window.View.Store = {{"Position/Top", 1}, {"Position/Left", 2}};
    Window.Presenter.FormActivate();
    EXPECT_EQ(Window.View.Moves, (std::vector<TEdges>{TEdges{70, 60}}));

    Window.View.Calls.clear();
    Window.View.Frame.Frame = {-33, 0, 437, 233};
    Window.Presenter.FormDestroy();
    EXPECT_EQ(Window.View.Calls, (TStrings{"write Position/Top", "write Position/Left"}));
    EXPECT_EQ(Window.View.Store,
              (std::map<std::string, std::int32_t>{{"Position/Top", 0}, {"Position/Left", -33}}));
}

struct TDropCase {
    const char* Name;
    TDropTarget Target;
    std::int64_t Size;
    std::string Input;  // "%s" stands for the dropped file
    std::string Output;
    std::string Caption;
    TStrings Errors;
    bool ConvertEnabled;
};

// A file dropped on the output field is its name; one dropped anywhere else
// is the input, recognised by its size.
TEST_F(MainPresenterTest, DroppedFilesGoToTheOutputFieldOrAreTheInput)
{
    const std::string J5 = CaptionOf("J5 Firmware");
    const TDropCase Cases[] = {
        {"window, J5", TDropTarget::Window, SRESizes[fkJ5], "%s", "", J5, {}, true},
        {"input field, J5", TDropTarget::InputField, SRESizes[fkJ5], "%s", "", J5, {}, true},
        {"input field, odd size", TDropTarget::InputField, 100, "", "", MainCaption,
         {"Incorrect file format."}, false},
        {"output field", TDropTarget::OutputField, 100, "", "%s", MainCaption, {}, false},
    };
    for (const TDropCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TWindow Window;
        const std::string Name = FileOfSize("dropped.sre", Case.Size);

        Window.Presenter.FileDropped(Case.Target, Name);

        EXPECT_EQ(Window.View.Input, Case.Input == "%s" ? Name : Case.Input);
        EXPECT_EQ(Window.View.Output, Case.Output == "%s" ? Name : Case.Output);
        EXPECT_EQ(Window.View.Caption, Case.Caption);
        EXPECT_EQ(Window.View.Errors, Case.Errors);
        EXPECT_EQ(Window.View.ConvertEnabled, Case.ConvertEnabled);
    }
}

struct TModalCase {
    const char* Name;
    std::function<void(TWindow&)> OpenModal;
    std::string Input;  // "%s" stands for the J5 S-record file
    std::string Output;
    TStrings Errors;
};

// While a modal window is open the main window takes no input, and no
// dropped file either, which its toolkit may still hand on: behind the input
// dialog a J5 binary dropped on the window would switch the direction, and
// the S-record file then chosen in the dialog would be refused.
TEST_F(MainPresenterTest, FilesDroppedWhileAModalWindowIsOpenAreIgnored)
{
    const std::string J5Sre = FileOfSize("j5.sre", SRESizes[fkJ5]);
    const std::string J5Bin = FileOfSize("j5.bin", BINSizes[fkJ5]);
    const TModalCase Cases[] = {
        {"input dialog", [&](TWindow& Window) { Window.ChooseInput(J5Sre); }, "%s", "", {}},
        {"output dialog",
         [](TWindow& Window) {
             Window.View.SaveAnswers.push_back("out.bin");
             Window.Presenter.acOFilenameExecute();
         },
         "", "out.bin", {}},
        {"About", [](TWindow& Window) { Window.Presenter.KeyDown(TMainKey::CtrlA); }, "", "", {}},
        {"error box", [](TWindow& Window) { Window.Presenter.KeyDown(TMainKey::CtrlC); }, "", "",
         {"Please enter input file name."}},
    };
    for (const TModalCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TWindow Window;
        bool Accepted = true;
        Window.View.WhileModal = [&] {
            Accepted = Window.Presenter.AcceptsDroppedFiles();
            Window.Presenter.FileDropped(TDropTarget::Window, J5Bin);
            Window.Presenter.FileDropped(TDropTarget::OutputField, J5Bin);
        };

        Case.OpenModal(Window);

        EXPECT_FALSE(Accepted);
        EXPECT_EQ(Window.Presenter.Direction(), DirectionSreToBin);
        EXPECT_TRUE(Window.View.ShownDirections.empty());
        EXPECT_EQ(Window.View.Input, Case.Input == "%s" ? J5Sre : Case.Input);
        EXPECT_EQ(Window.View.Output, Case.Output);
        EXPECT_EQ(Window.View.Errors, Case.Errors);
        EXPECT_TRUE(Window.Presenter.AcceptsDroppedFiles());  // once it is closed
    }
}

struct TCommandLineCase {
    const char* Name;
    TStrings Arguments;  // "j5" and "odd" stand for files of those sizes
    std::string Input;
    std::string Output;
    std::string Caption;
    TStrings Errors;
    bool ConvertEnabled;
};

TEST_F(MainPresenterTest, CommandLineFillsTheFieldsAsTheDialogsWould)
{
    const std::string J5Name = FileOfSize("j5.sre", SRESizes[fkJ5]);
    const std::string OddName = FileOfSize("odd.sre", 7);
    const std::string Missing = Path("missing.sre");
    const std::string J5 = CaptionOf("J5 Firmware");
    const TCommandLineCase Cases[] = {
        {"none", {}, "", "", MainCaption, {}, false},
        {"input", {J5Name}, J5Name, "", J5, {}, true},
        {"both", {J5Name, "out.bin"}, J5Name, "out.bin", J5, {}, true},
        {"refused input", {OddName, "out.bin"}, "", "out.bin", MainCaption,
         {"Incorrect file format."}, false},
        {"missing input", {Missing}, Missing, "", MainCaption, {"File not found."}, false},
        {"empty input", {"", "out.bin"}, "", "out.bin", MainCaption, {}, false},
    };
    for (const TCommandLineCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TWindow Window;

        Window.Presenter.OpenCommandLine(Case.Arguments);

        EXPECT_EQ(Window.View.Input, Case.Input);
        EXPECT_EQ(Window.View.Output, Case.Output);
        EXPECT_EQ(Window.View.Caption, Case.Caption);
        EXPECT_EQ(Window.View.Errors, Case.Errors);
        EXPECT_EQ(Window.View.ConvertEnabled, Case.ConvertEnabled);
    }
}

enum class TEntry { CommandLine, DropOnWindow, DropOnInputField };

struct TOutsideCase {
    const char* Name;
    TEntry Entry;
    std::int32_t StartDirection;
    std::int64_t Size;
    std::int32_t Direction;  // afterwards
    TFirmwareKind Kind;
    TStrings Errors;
};

// A file from outside the dialogs carries its direction: the window switches
// to it, as the user would in the list, and then takes the file; only a size
// that neither table knows is refused.
TEST_F(MainPresenterTest, FileFromOutsideSwitchesToItsDirection)
{
    const TStrings Refused{"Incorrect file format."};
    const TOutsideCase Cases[] = {
        {"command line, J5 binary", TEntry::CommandLine, DirectionSreToBin, BINSizes[fkJ5],
         DirectionBinToSre, fkJ5, {}},
        {"command line, Z5 S-record", TEntry::CommandLine, DirectionBinToSre, SRESizes[fkZ5],
         DirectionSreToBin, fkZ5, {}},
        {"command line, J6 binary, shown already", TEntry::CommandLine, DirectionBinToSre,
         BINSizes[fkJ6], DirectionBinToSre, fkJ6, {}},
        {"command line, neither size", TEntry::CommandLine, DirectionSreToBin, BINSizes[fkJ5] + 1,
         DirectionSreToBin, fkUnknown, Refused},
        {"dropped on the window, full flash binary", TEntry::DropOnWindow, DirectionSreToBin,
         BINSizes[fkFullFlash], DirectionBinToSre, fkFullFlash, {}},
        {"dropped on the input field, J7 S-record", TEntry::DropOnInputField, DirectionBinToSre,
         SRESizes[fkJ7], DirectionSreToBin, fkJ7, {}},
        {"dropped on the input field, neither size", TEntry::DropOnInputField, DirectionBinToSre, 5,
         DirectionBinToSre, fkUnknown, Refused},
    };
    for (const TOutsideCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TWindow Window;
        TRecordingView& View = Window.View;
        Window.Presenter.cbDirectionChange(Case.StartDirection);
        View.Output = "typed";
        const std::string Name = FileOfSize("firmware", Case.Size);
        const bool Switches = Case.Direction != Case.StartDirection;

        if (Case.Entry == TEntry::CommandLine)
            Window.Presenter.OpenCommandLine({Name, "given"});
        else
            Window.Presenter.FileDropped(
                Case.Entry == TEntry::DropOnWindow ? TDropTarget::Window : TDropTarget::InputField, Name);

        const bool SreToBin = Case.Direction == DirectionSreToBin;
        EXPECT_EQ(Window.Presenter.Direction(), Case.Direction);
        EXPECT_EQ(View.ShownDirections, Switches ? std::vector{Case.Direction} : std::vector<std::int32_t>{});
        EXPECT_EQ(View.InputGroup, SreToBin ? " Input File Name (*.sre) " : " Input File Name (*.bin) ");
        EXPECT_EQ(View.OpenDialog.Pattern, SreToBin ? "*.sre" : "*.bin");
        EXPECT_EQ(View.Errors, Case.Errors);
        EXPECT_EQ(Window.Presenter.FirmwareKind(), Case.Kind);
        EXPECT_EQ(View.Input, Case.Kind == fkUnknown ? "" : Name);
        // Switching clears the fields; a name given with the file comes after it.
        EXPECT_EQ(View.Output, Case.Entry == TEntry::CommandLine ? "given" : Switches ? "" : "typed");
        EXPECT_EQ(View.Caption, Case.Kind == fkUnknown ? MainCaption
                                                       : CaptionOf(std::string(FirmwareNames[Case.Kind])));
        EXPECT_EQ(View.ConvertEnabled, Case.Kind != fkUnknown);
        EXPECT_EQ(View.OriginalChecked, Case.Kind == fkFullFlash);
        EXPECT_EQ(View.OriginalEnabled, !SreToBin);
    }
}

// A file from outside that cannot be read is reported once, by the detection
// that takes it, and leaves the direction as it is.
TEST_F(MainPresenterTest, UnreadableFileFromOutsideIsReportedOnceWithoutASwitch)
{
    TWindow Window;
    const std::string Missing = Path("missing.bin");

    Window.Presenter.OpenCommandLine({Missing, "given"});

    EXPECT_EQ(Window.View.Errors, TStrings{"File not found."});
    EXPECT_EQ(Window.Presenter.Direction(), DirectionSreToBin);
    EXPECT_TRUE(Window.View.ShownDirections.empty());
    EXPECT_EQ(Window.View.Input, Missing);
    EXPECT_EQ(Window.View.Output, "given");
}

}  // namespace
