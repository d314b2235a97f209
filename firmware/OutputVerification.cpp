#include "OutputVerification.h"

#include "FileComparison.h"
#include "ImageInspection.h"
#include "SRecordLayout.h"

bool ConversionOutputMatches(const TConversionRequest& Request, std::int32_t StartAddress)
{
    if (Request.Direction == DirectionSreToBin) {
        const TFirmwareImage Image = LoadSRecordImage(Request.InputName, Request.FirmwareKind);
        return !Image.Fault && FileHolds(Request.OutputName, Image.Image());
    }
    // Loading the S-record output back could not tell a fault from the bytes
    // its layout leaves out by design; the text itself can be compared.
    const TFirmwareImage Image = LoadBinaryImage(Request.InputName, Request.FirmwareKind);
    if (Image.Fault)
        return false;
    return HoldsSRecordImage(Request.OutputName, Image.Buffer->Data(), Image.ImageSize, Request.FirmwareKind,
                             Request.IgnoreFormat, StartAddress);
}
