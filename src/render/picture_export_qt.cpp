/*
 * Saves a preview picture as GIF or BMP, led by a chain of dialogs. ExportPreviewPicture asks for
 * the format, then the file, then whether to overwrite, and a refusal at any of these returns
 * Cancelled before a byte is written. WritePictureFile then encodes the picture in memory and
 * writes it in one go, so a failed encoding leaves an existing target as it was.
 */
#include "render/picture_export_qt.h"

#include <QBuffer>
#include <QByteArray>
#include <QStandardPaths>
#include <chrono>
#include <string>
#include <system_error>
#include <vector>

#include "model/text_helpers.h"
#include "platform/atomic_file.h"
#include "platform/msgbox.h"
#include "platform/save_dialog.h"
#include "render/gif_writer.h"
#include "render/picture_qt.h"
#include "render/print_preview.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

namespace {

std::u16string PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string()).toStdU16String();
}

}  // namespace

std::filesystem::path DocumentsFolder() {
    // Qt gives an empty string when it can't determine the folder; the suggestion is then the bare
    // file name.
    return std::filesystem::path(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());
}

bool WritePictureFile(const QImage& picture, const std::filesystem::path& path, bool gif) {
    if (picture.isNull()) return false;
    // The whole file is made in memory first and then saved as a score is: a temporary file
    // created anew beside the target and renamed over it, so that nothing lying at another
    // name (a link, a pipe, another file) is opened or removed, and a pipe or device at the
    // name itself is refused.
    std::string bytes;
    if (gif) {
        // GIF pixels are palette indexes, at most 256 colours, so the picture is reduced to an
        // indexed format before it is encoded.
        const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
        std::vector<uint8_t> out;
        if (GifFileBytes(DibFromImage(indexed), out) != GifBytesResult::Whole) return false;
        bytes.assign(reinterpret_cast<const char*>(out.data()), out.size());
    } else {
        QByteArray data;
        QBuffer buffer(&data);
        if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP")) return false;
        // The length is passed explicitly because picture data contains zero bytes, at which a
        // plain C string would end.
        bytes.assign(data.constData(), static_cast<size_t>(data.size()));
    }
    return WriteFileAtomically(path, bytes);
}

PictureExportResult ExportPreviewPicture(const QImage& picture, int32_t page) {
    const bool traditional = gLanguage != 0;
    const int answer =
        AskYesNoCancel(traditional ? u"選「是」保存為GIF格式,選「否」保存為BMP格式"
                                   : u"选“是”保存为GIF格式,选“否”保存为BMP格式",
                       traditional ? u"保存格式選擇" : u"保存格式选择");
    // Yes means GIF and No means BMP, so only a third answer, such as closing the question,
    // cancels.
    if (answer != kAnswerYes && answer != kAnswerNo) return PictureExportResult::Cancelled;
    const bool gif = answer == kAnswerYes;
    if (gif) ShowMessage(gMsgPictureExportWait, {}, MsgIcon::None);

    const std::u16string name = PrintPreviewModel::ExportFileName(page, gif ? u"gif" : u"bmp");
    const std::filesystem::path suggested =
        DocumentsFolder() / QString::fromStdU16String(name).toStdString();
    const std::optional<std::filesystem::path> chosen = CurrentSaveDialogs().AskSaveFile(
        traditional ? u"輸出圖片" : u"输出图片", suggested, gif ? u"GIF (*.gif)" : u"BMP (*.bmp)");
    if (!chosen) return PictureExportResult::Cancelled;
    std::error_code error;
    // With the error code, a failing check counts as "does not exist" instead of throwing. The
    // overwrite question is asked only for a file that was found.
    if (std::filesystem::exists(*chosen, error) &&
        AskYesNo(gMsgFileExistsOverwrite, PathText(*chosen)) != kAnswerYes)
        return PictureExportResult::Cancelled;

    // Started after the last question, so the time reported for a GIF covers encoding and writing,
    // not the user's thinking. A steady clock is unaffected by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    if (!WritePictureFile(picture, *chosen, gif)) {
        ShowMessage(gMsgSaveFailed, {}, MsgIcon::Critical);
        return PictureExportResult::Failed;
    }
    if (gif) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ShowMessage(gMsgSaveOk + u"\r\n" + gLabelTime + FormatWithPattern(seconds, u"0.0000"), {},
                    MsgIcon::Information);
    }
    ShowMessage(gMsgSavedTo + PathText(*chosen), {}, MsgIcon::None);
    return PictureExportResult::Saved;
}

}  // namespace notarion
