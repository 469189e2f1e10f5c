#pragma once
// Every module's components, registered so scenes and prefabs can name them. The program, the
// benchmarks that play the game and the fuzz targets that read scenes share this one list.
namespace App {

void RegisterComponents();

}  // namespace App
