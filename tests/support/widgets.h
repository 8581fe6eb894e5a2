#pragma once
// Finding the library's widgets by the names its windows give them, as the
// window tests drive them.
#include <gtk/gtk.h>

#include <string>

namespace tarvex::test {

//! The first widget named `name` at or below `w` (depth first), or null.
inline GtkWidget* find_widget(GtkWidget* w, const std::string& name) {
    if (name == gtk_widget_get_name(w)) return w;
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* c = children; c && !found; c = c->next) found = find_widget(GTK_WIDGET(c->data), name);
    g_list_free(children);
    return found;
}

}  // namespace tarvex::test
