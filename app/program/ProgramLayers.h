#pragma once
// Puts the layers above the application's own into the core module before
// it starts: the windows and services the module makes through its parts
// and extensions.

void InstallProgramLayers();
