#pragma once
// The raw data log on screen: draws only the lines in sight, straight from
// the store, so a log of hundreds of thousands of lines costs its bytes and
// paints as fast as a short one. Read-only: what it shows is the record of
// what was received. Selecting with the mouse or Shift and the movement
// keys, Ctrl+A and Ctrl+C work over any range.

#include <QAbstractScrollArea>
#include <QAction>
#include <QString>
#include <QTextLayout>
#include <QTimer>
#include <memory>
#include <utility>
#include <unordered_map>

class LogStore;


class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(const LogStore& store, QWidget* parent = nullptr);

    // Shows the store's first count lines; stays at the end when it was
    // there, stays put when scrolled up.
    void showLines(qsizetype count);
    // The lines shown.
    qsizetype lineCount() const { return shown_; }
    QString lineText(qsizetype index) const;

    bool hasSelection() const { return anchor_ != cursor_; }
    // The selected lines joined by LF.
    QString selectedText() const;
    void selectAll();
    void copy() const;
    // Selects the next (or previous) match of text from the selection on,
    // going on from the other end when there is none that way, and scrolls
    // to it. Letters match in either case. Returns whether there was one.
    bool find(const QString& text, bool forward);
    // The topmost line in sight.
    qsizetype firstVisibleLine() const;
    // Where the cursor is, for a screen reader: its line's text, its column,
    // and the part of that line that is selected (start == end: none).
    QString cursorLineText() const;
    qsizetype cursorColumn() const { return cursor_.column; }
    std::pair<qsizetype, qsizetype> selectionInCursorLine() const;
    bool atEnd() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // A place between two characters: a line and a column in its text.
    struct Spot {
        qsizetype line = 0;
        qsizetype column = 0;
        friend bool operator==(const Spot&, const Spot&) = default;
        friend auto operator<=>(const Spot&, const Spot&) = default;
    };

    int lineHeight() const;
    int pageLines() const;
    void updateScrollBars();
    // A line's text laid out in one line, as drawn.
    std::unique_ptr<QTextLayout> layOut(const QString& text) const;
    // The whole line laid out: the drawn one when there is one.
    const QTextLayout& layoutOf(qsizetype line, std::unique_ptr<QTextLayout>& made) const;
    Spot spotAt(const QPoint& point) const;
    void moveCursor(Spot to, bool keepAnchor);
    void ensureCursorVisible();
    void copyToSelectionClipboard() const;
    qsizetype byteOffset(qsizetype line, qsizetype column) const;
    // Tells a screen reader where the cursor went.
    void tellCursorMoved(qsizetype fromLine);

    const LogStore& store_;
    QAction* copyAction_ = nullptr;
    QAction* selectAllAction_ = nullptr;
    qsizetype shown_ = 0;
    Spot anchor_;
    Spot cursor_;
    // Up and down keep to the column they started from.
    qsizetype wantedColumn_ = 0;
    bool selecting_ = false;
    // Held above or below the view while selecting, the mouse scrolls it.
    QTimer dragScroll_;
    QPoint dragAt_;
    // The widest line known: its bytes' estimate, then what was drawn.
    int contentWidth_ = 0;
    // The lines drawn last, laid out: a paint after a new line or a scroll
    // by one lays out only the lines that came into sight.
    // Of a long line only as much as reaches the right edge is laid out.
    struct Drawn {
        std::unique_ptr<QTextLayout> layout;
        qsizetype length = 0; // of the whole line
        bool whole = false;
    };
    std::unordered_map<qsizetype, Drawn> drawn_;
};
