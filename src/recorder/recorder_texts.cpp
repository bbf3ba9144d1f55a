/*
 * Returns one recorder message in traditional script when gLanguage is nonzero, else in
 * simplified. The count matters only to the overrun text and is ignored otherwise.
 */
#include "recorder/recorder_texts.h"

#include "base/text.h"
#include "texts/language.h"

namespace notarion {

std::u16string RecorderText(RecorderMessage message, int64_t count) {
    const bool traditional = gLanguage != 0;
    switch (message) {
        case RecorderMessage::BadRate:
            return traditional ? u"取樣頻率必須是 1 到 96000 之間的數字!"
                               : u"取样频率必须是 1 到 96000 之间的数字!";
        case RecorderMessage::Overruns: {
            const std::u16string n = FromUtf8(std::to_string(count));
            return traditional ? u"錄音時有 " + n + u" 段聲音來不及處理而遺失。"
                               : u"录音时有 " + n + u" 段声音来不及处理而丢失。";
        }
        case RecorderMessage::ConvertFailed:
            return traditional ? u"無法轉換聲音資料, 錄音已停止!" : u"无法转换声音数据, 录音已停止!";
        case RecorderMessage::FileFull:
            return traditional ? u"錄音檔案已達 WAV 檔案的 4 GB 上限, 錄音已停止!"
                               : u"录音文件已达 WAV 文件的 4 GB 上限, 录音已停止!";
    }
    // Reached only by a value outside the enumerators, since each case above returns; the result
    // is an empty text.
    return {};
}

}  // namespace notarion
