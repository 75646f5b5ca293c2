#pragma once
// A child of a window or of the session by its object name, as tests reach
// widgets: never through a window's members.

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

// A missing child fails the test that asked for it.
template <typename T>
T& Child(const QObject& parent, const char* name)
{
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        throw std::runtime_error("no child named " + std::string(name) + " in "
                                 + parent.objectName().toStdString());
    return *child;
}
