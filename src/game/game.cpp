// The game library; subsystems live in the folders beside this file.
