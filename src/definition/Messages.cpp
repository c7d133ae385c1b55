/*
 * Builds the built-in Japanese interface texts and composes one message from them. The literals
 * are converted from UTF-8 to CP932 as the tables are filled, so code that reads or joins entries
 * works on CP932 bytes throughout.
 */
#include "definition/Messages.h"

#include "platform/CodePage.h"

namespace quillon {

// Converts the literals anew on each call and returns an independent value, so replacing texts in
// one copy leaves the others as they were.
Messages Messages::Designed() {
    // A literal's position is its Message value: the fifth, at index 4, is what
    // Message::DefinitionsError looks up. Reordering either list alone still compiles but shows
    // the wrong texts.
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
    Messages messages;
    for (int i = 0; i < MessageCount; ++i) {
        messages.MessageTable[static_cast<std::size_t>(i)] = Utf8ToCp932(kDesigned[i]);
    }
    static constexpr const char* kMore[MoreTextCount] = {
        "スキンのフォルダがありません",
        "スキンのフォルダが読めません",
        "定義ファイルが読めません",
        "画像を書き込めません",
        "背景の画像が読めません",
        "ウィンドウ",
        "変更に追従(&F)",
        "画像が読めません",
        "件の指摘",
        "JPEGイメージ",
        "設定ファイルが読めないので、設定は保存されません",
        "パーツ",
        "背景",
        "色の塗りつぶし",
        "文字",
        "何も描かれていない",
        "ポインタの下の画像を編集(&E)",
        "コピー(&C)",
        "その点は画面の外です",
        "この点を描いた画像はありません",
        "画像が壊れていて一部しか表示されません！",
        "どの定義にも使われていない画像です",
        "部品の画像がウィンドウからはみ出しています",
        "チェック結果(&R)...",
        "種類|ファイル|行|内容",
        "シートに描くボタンがありません",
        "この行が正しくありません",
        "スキンのフォルダがなくなりました",
        "監視できるファイルの上限に達したので、一部のフォルダは2秒ごとに確かめます",
        "旧",
        "新",
        "スキンのフォルダとして指定されたものはフォルダではありません",
        "レイアウトセットの設定ファイルが読めません",
        "ウィンドウが大きすぎます",
        "ボタンのシートが大きすぎます",
        "スキンを開くには %1 を選ぶか、スキンのフォルダをこのウィンドウにドロップしてね",
        "フォルダと比較(&P)...",
        "旧を表示(&L)",
        "変更箇所に印(&K)",
        "比較をやめる(&T)",
        "比べる古い版のスキンのフォルダを選択してね",
        "%1を表示中",
        "変更箇所に印",
        "通常|ポインタの下|押したとき",
        "ウィンドウの行に位置とフラグがないので、ウィンドウはどちらのセットでも表示されません",
        "スキンが使わない %1 個のファイルは読み込んでいません",
        "%2 階層より深い %1 個のファイルは除きました",
        "最初の %2 個を超える %1 個のファイルは除きました",
        "この名前はページで扱えないので、ファイルを除きました",
    };
    for (int i = 0; i < MoreTextCount; ++i) {
        messages.MoreTexts[static_cast<std::size_t>(i)] = Utf8ToCp932(kMore[i]);
    }
    // These letters have the same bytes in UTF-8 and CP932, so no conversion is needed.
    messages.ApplicationTitle = "Quillon";
    return messages;
}

AnsiString UnknownModeMessage(const Messages& m) {
    return m[Message::DefinitionsError] + m[Message::YouRewroteIt] + "\n" + m[Message::ModeRange];
}

}  // namespace quillon
