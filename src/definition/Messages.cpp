#include "definition/Messages.h"

#include "platform/CodePage.h"

namespace quillon {

std::array<AnsiString, MessageCount> MessageTable;
AnsiString ApplicationTitle;

void InitMessageTable() {
    static constexpr const char* kDesigned[MessageCount] = {
        "見たいスキンのフォルダを選択してね",
        "表示文字",
        "表示したい文字を入力して下さい",
        "そこにセーブ出来ないよ",
        "setting.txtｴﾗｰ",
        "行目",
        "@でcolorchipを指定してない",
        "　書き換えましたね？",
        " ﾓｰﾄﾞは0～8よ",
        "imgディレクトリのファイルが開けない",
        "ファイルが開けません！",
        "チェックを続けますか？",
        "色が16M色か256色ではありません！",
        "画像サイズが違います！",
        "Thumbs.dbが有りますよ！",
        "配布する前に消しましょう",
        "ｴﾗｰ  ｿﾌﾄ作者に文句言ってください、、鬱ﾀﾞ氏ﾉｳ",
    };
    for (int i = 0; i < MessageCount; ++i) MessageTable[i] = Utf8ToCp932(kDesigned[i]);
    ApplicationTitle = "Quillon";
}

}  // namespace quillon
