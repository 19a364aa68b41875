#include "app/Dump.h"

#include "document/QKNFile.h"
#include "platform/Codepage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString Text(std::string_view ansi) {
    return QString::fromStdString(AnsiToUtf8(ansi));
}

QString StyleLetters(TFontStyles style) {
    QString s;
    if (style & fsBold)
        s += 'B';
    if (style & fsItalic)
        s += 'I';
    if (style & fsUnderline)
        s += 'U';
    return s;
}

QJsonObject FontJson(const TFont& f) {
    return {{"name", Text(f.Name)},
            {"size", f.Size},
            {"style", StyleLetters(f.Style)},
            {"color", static_cast<qint64>(f.Color)}};
}

QJsonArray LinesJson(const TLines& lines) {
    QJsonArray a;
    for (int i = 0; i < lines.Count(); ++i)
        a.append(Text(lines[i]));
    return a;
}

QJsonArray MarkersJson(const TQKNFile& doc) {
    QJsonArray a;
    for (int i = 0; i < doc.MarkerCount(); ++i) {
        const TMarkerEntry& m = doc.Markers()[static_cast<std::size_t>(i)];
        a.append(QJsonObject{{"entry", Text(doc.MarkerEntry(i))},
                             {"line", m.Line},
                             {"name", Text(m.Name)},
                             {"page_line_count", m.PageLineCount}});
    }
    return a;
}

QJsonArray SwitchesJson(const TQKNFile& doc) {
    QJsonArray a;
    for (const auto& s : doc.Switches()) {
        QJsonArray choices;
        for (int i = 0; i < s->ChoiceCount(); ++i)
            choices.append(QJsonObject{{"line", Text(s->FChoices[static_cast<std::size_t>(i)])},
                                       {"text", Text(s->ChoiceText(i))},
                                       {"target", Text(s->ChoiceTarget(i))},
                                       {"key", static_cast<int>(s->ChoiceKey(i))}});
        a.append(QJsonObject{{"line", s->FLine},
                             {"marker", s->FMarker},
                             {"prompt", Text(s->FPrompt)},
                             {"choices", choices}});
    }
    return a;
}

} // namespace

QByteArray DumpDocument(const TQKNFile& doc) {
    const TDataHeader& h = doc.DataHeader();
    QJsonObject o{
        {"class", doc.ClassName()},
        {"lines", LinesJson(doc.Lines())},
        {"header", QJsonObject{{"author", Text(h.Author)},
                               {"version", static_cast<double>(h.Version)},
                               {"file_mode", h.FileMode}}},
        {"title", Text(doc.Title())},
        {"fonts", QJsonObject{{"text", FontJson(doc.TextFont())},
                              {"title", FontJson(doc.TitleFont())},
                              {"speech", FontJson(doc.SpeechFont())},
                              {"pos", FontJson(doc.PosFont())},
                              {"select", FontJson(doc.SelectFont())},
                              {"comment", FontJson(doc.CommentFont())}}},
        {"markers", MarkersJson(doc)},
        {"current_marker", doc.CurrentMarker()},
        {"switches", SwitchesJson(doc)},
    };
    if (doc.Traits().UserFonts) {
        QJsonArray fonts;
        for (int i = 0; i < doc.UserFonts().Count(); ++i)
            fonts.append(FontJson(*doc.UserFonts().GetItem(i)));
        o["user_fonts"] = fonts;
        o["use_format_speech"] = doc.UseFormatSpeech();
        o["use_format_comment"] = doc.UseFormatComment();
    }
    if (doc.Traits().Scripts) {
        o["script_action"] = doc.ScriptAction();
        o["linked_file"] = Text(doc.LinkedFile());
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}
