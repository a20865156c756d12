#pragma once
// GStreamer's initialisation (reading its plugin registry, checking each plugin file) takes a
// noticeable part of the start. Started on a thread of its own as the process starts, it runs
// while the windowing system is reached; the first use on the GUI thread then finds it done, or
// waits only for what is left (every use goes through ensureGstreamer(), which runs it once).
// Nothing else changes: the same initialisation, once per run.
void warmUpMediaFramework();
