#pragma once
// Tests of windows: message boxes answered by a recorder, modal dialogs run by
// the test's runner; both are restored afterwards.

#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The window's control whose object name is the id's name.
template <class T>
T* Find(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return answer;
        });
        // A dialog that the test does not drive closes at once.
        mfc::SetDialogRunner([](mfc::CDialog&) {});
    }
    void TearDown() override
    {
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
    }

    std::vector<std::string> messages;
    int answer = mfc::IDOK;
};
