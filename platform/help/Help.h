#pragma once
// Help topics by context id (a window's dialog template id; 0 the contents),
// shown in one help window: the topic list on the left, the topic on the
// right. Each window's topic says which window it is and what it is for.

#include <QRect>
#include <QSize>
#include <QWidget>

#include <string>
#include <vector>

class QListWidget;
class QTextBrowser;

namespace help {

struct Topic
{
    int contextId = 0;
    std::string title;
    // Plain text; blank lines separate paragraphs.
    std::string text;
};

// Adds the topics (a topic of an id already known replaces it).
void RegisterTopics(const std::vector<Topic>& topics);
void ClearTopics();
// The topic of the id; null when there is none.
const Topic* FindTopic(int contextId);
// Every topic, the contents first, then by title.
std::vector<Topic> GetTopics();

class CHelpWindow : public QWidget
{
public:
    explicit CHelpWindow(QWidget* parent = nullptr);
    // Shows the topic of the id; an id without a topic shows the contents
    // with a line saying that the window has no topic of its own.
    void ShowTopic(int contextId);
    int GetShownTopic() const { return m_shown; }
    QString GetTopicText() const;

private:
    void Fill();

    QListWidget* m_list = nullptr;
    QTextBrowser* m_text = nullptr;
    int m_shown = -1;
};

// Where a window of the size opens beside its owner's frame on the screen's
// free area: right of the owner when it fits there, else left of it, else
// over the owner's side with more room; always whole on the screen.
QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen);

// The program's help window (made on first use, then reused), showing the
// topic of the id and brought to the front.
CHelpWindow* ShowHelp(int contextId, QWidget* parent = nullptr);
// The help window when one is open; null otherwise.
CHelpWindow* GetHelpWindow();

} // namespace help
