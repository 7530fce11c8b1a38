/*
 * Records the calls once, then replays the recording or the kept calls, as compiled says.
 */
#include "DisplayList.h"

#include <utility>

bool DisplayList::compiled = true;

DisplayList::DisplayList(std::function<void()> calls) : calls(std::move(calls))
{
    list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    // The member, since the parameter of that name has been moved from.
    this->calls();
    glEndList();
}

DisplayList::~DisplayList()
{
    glDeleteLists(list, 1);
}

void DisplayList::Call() const
{
    if (compiled) {
        glCallList(list);
    } else {
        calls();
    }
}
