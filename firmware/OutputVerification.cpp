#include "OutputVerification.h"

#include "FileComparison.h"
#include "ImageInspection.h"
#include "SRecordLayout.h"

bool ConversionOutputMatches(const TConversionRequest& Request, std::int32_t StartAddress)
{
    const bool ToBinary = Request.Direction == DirectionSreToBin;
    const TFirmwareImage Image =
        LoadImage(Request.InputName, {Request.FirmwareKind, ToBinary ? TFileForm::SRecord : TFileForm::Binary});
    if (Image.Fault)
        return false;
    if (ToBinary)
        return FileHolds(Request.OutputName, Image.Image());
    // Loading the S-record output back could not tell a fault from the bytes
    // its layout leaves out by design; the text itself can be compared.
    return FileHoldsSRecordImage(Request.OutputName, Image.Buffer->Data(), Image.ImageSize, Request.FirmwareKind,
                                 Request.IgnoreFormat, StartAddress);
}
