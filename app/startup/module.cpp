// Placeholder so that the start-up library exists before its first source file.
