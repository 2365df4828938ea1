// The plug-in's session: the last-error record and the cloud session object.
#pragma once

// A fresh, empty last-error record and a fresh cloud session object.
void InitPluginSession();

// Frees the last-error record and the trace log; the cloud session object stays.
void EndPluginSession();

// Whether the last-error record and the cloud session object both exist.
bool SessionPresent();
