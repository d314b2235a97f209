// A J5 conversion through the window (Qt's offscreen platform), against the
// same conversion through the driver with a host whose services do nothing:
// the difference is what the window's progress handler costs, which sets the
// bar and processes events once for every record.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QString>

#include <cstdint>
#include <string>

#include "BenchFiles.h"
#include "ConversionDriver.h"
#include "Dialogs.h"
#include "FirmwareCatalogue.h"
#include "QuietHost.h"
#include "unMain.h"

namespace {

const std::string& J5Binary()
{
    static const std::string Name = [] {
        const std::string FileName = BenchFolder() / "j5.bin";
        WriteWholeFile(FileName, RandomImage(BINSizes[fkJ5]));
        return FileName;
    }();
    return Name;
}

// The J5 S-record file in the J5 layout, as the driver writes it.
const std::string& J5SRecords()
{
    static const std::string Name = [] {
        const std::string FileName = BenchFolder() / "j5.sre";
        TConversionDriver Driver(QuietHost());
        Driver.RunConversion({.InputName = J5Binary(),
                              .OutputName = FileName,
                              .Direction = DirectionBinToSre,
                              .FirmwareKind = fkJ5});
        return FileName;
    }();
    return Name;
}

std::string InputOf(std::int32_t Direction)
{
    return Direction == DirectionSreToBin ? J5SRecords() : J5Binary();
}

std::string OutputOf(std::int32_t Direction)
{
    return BenchFolder() / (Direction == DirectionSreToBin ? "out.bin" : "out.sre");
}

void ThroughWindow(benchmark::State& State, std::int32_t Direction)
{
    QString Errors;
    TMessageBox::SetRecorder([&Errors](const QString& Text) { Errors += Text; });
    TfmMain Window;
    Window.show();
    QApplication::processEvents();
    Window.cbDirection->setCurrentIndex(Direction);
    TFileDialog::SetNextFileName(QString::fromStdString(InputOf(Direction)));
    Window.acIFilenameExecute();
    Window.edOFilename->setText(QString::fromStdString(OutputOf(Direction)));
    for (auto _ : State) {
        Window.acConvertExecute();
        if (!Errors.isEmpty()) {
            State.SkipWithError(Errors.toStdString().c_str());
            break;
        }
    }
    TMessageBox::SetRecorder({});
}

void ThroughQuietDriver(benchmark::State& State, std::int32_t Direction)
{
    ConvertQuietly(State, {.InputName = InputOf(Direction),
                           .OutputName = OutputOf(Direction),
                           .Direction = Direction,
                           .FirmwareKind = fkJ5});
}

BENCHMARK_CAPTURE(ThroughWindow, SreToBin, DirectionSreToBin)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ThroughQuietDriver, SreToBin, DirectionSreToBin)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ThroughWindow, BinToSre, DirectionBinToSre)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ThroughQuietDriver, BinToSre, DirectionBinToSre)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    // The window keeps its position in the settings: not in the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(BenchFolder() / "settings"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
