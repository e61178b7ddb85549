#pragma once
// Help topics by context id (a window's dialog template id; 0 the contents),
// shown in one help window: the topic list on the left, the topic on the
// right. Each window's topic says which window it is and what it is for.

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

// The program's help window (made on first use, then reused), showing the
// topic of the id and brought to the front.
CHelpWindow* ShowHelp(int contextId, QWidget* parent = nullptr);
// The help window when one is open; null otherwise.
CHelpWindow* GetHelpWindow();

} // namespace help
