int a;

x = ; //!erro
