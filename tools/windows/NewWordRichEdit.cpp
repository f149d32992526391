/*
 * Paste and drop read RTF before anything else: its bytes are parsed into a scratch document,
 * whose content goes in as one fragment at the cursor. Without RTF, plain text is inserted, and
 * HTML on its own is flattened first. A copy puts the selection on the clipboard twice, as plain
 * text and as RTF written in the system code page.
 */
#include "tools/windows/NewWordRichEdit.h"

#include "platform/Locale.h"
#include "platform/qt/RichText.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

TNewWordRichEdit::TNewWordRichEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
}

const QStringList& TNewWordRichEdit::RtfFormats()
{
    static const QStringList formats{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                     QStringLiteral("text/richtext")};
    return formats;
}

bool TNewWordRichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    for (const QString& format : RtfFormats())
        if (source->hasFormat(format))
            return true;
    return source->hasText() || source->hasHtml();
}

void TNewWordRichEdit::insertFromMimeData(const QMimeData* source)
{
    // When a source offers several RTF names, the order of RtfFormats decides which is read, and
    // only that one is inserted.
    for (const QString& format : RtfFormats()) {
        if (!source->hasFormat(format))
            continue;
        const QByteArray rtf = source->data(format);
        QTextDocument document;
        RichText::ReadRtf(std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size())), document);
        textCursor().insertFragment(QTextDocumentFragment(&document));
        ensureCursorVisible();
        return;
    }
    QString text = source->text();
    // Text wins when both text and HTML are offered, and HTML alone is parsed and flattened, so no
    // markup reaches the article.
    if (!source->hasText() && source->hasHtml())
        text = QTextDocumentFragment::fromHtml(source->html()).toPlainText();
    textCursor().insertText(text);
    ensureCursorVisible();
}

QMimeData* TNewWordRichEdit::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    const QTextDocumentFragment fragment = textCursor().selection();
    data->setText(fragment.toPlainText());
    QTextDocument document;
    // The selection gets a document of its own so that WriteRtf writes just the selected part.
    QTextCursor(&document).insertFragment(fragment);
    const std::string rtf = RichText::WriteRtf(document, Platform::SystemCodePage());
    // Copies are labelled only with "text/rtf", though pastes accept all three names.
    data->setData(RtfFormats().first(), QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
    return data;
}

void TNewWordRichEdit::keyPressEvent(QKeyEvent* event)
{
    // The modifiers must equal Control exactly, so Ctrl+Shift+Tab still goes to QTextEdit's own
    // handling.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
        insertPlainText(QStringLiteral("\t"));
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}
